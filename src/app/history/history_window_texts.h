// The texts of the window 托管记录, as code page 936 bytes; its title is the caption of the
// main window's button that opens it (kHistoryCaption).
#pragma once

#include <string_view>

namespace qtf {

inline constexpr std::string_view kHistoryDateTitle = "\xC8\xD5\xC6\xDA";  // 日期
inline constexpr std::string_view kHistorySeenTitle = "\xB3\xF6\xCF\xD6";  // 出现
inline constexpr std::string_view kHistoryPassedTitle = "\xB7\xFB\xBA\xCF\xCC\xF5\xBC\xFE";  // 符合条件
inline constexpr std::string_view kHistoryTriedTitle = "\xB3\xA2\xCA\xD4";  // 尝试
inline constexpr std::string_view kHistoryLostTitle = "\xB1\xBB\xC7\xC0\xD7\xDF";  // 被抢走
inline constexpr std::string_view kHistoryTakenTitle = "\xC7\xC0\xB5\xBD";  // 抢到
inline constexpr std::string_view kHistoryRewardTitle = "\xD3\xB6\xBD\xF0";  // 佣金
inline constexpr std::string_view kHistoryHostingTimeTitle = "\xCD\xD0\xB9\xDC\xCA\xB1\xB3\xA4";  // 托管时长
inline constexpr std::string_view kHistoryExportDaysCaption = "\xB5\xBC\xB3\xF6\xC3\xBF\xC8\xD5 CSV";  // 导出每日 CSV
inline constexpr std::string_view kHistoryExportTriesCaption = "\xB5\xBC\xB3\xF6\xB3\xA2\xCA\xD4 CSV";  // 导出尝试 CSV
inline constexpr std::string_view kHistoryDaysChartTitle = "\xBD\xFC 30 \xCC\xEC\xC3\xBF\xC8\xD5";  // 近 30 天每日
inline constexpr std::string_view kHistoryHoursChartTitle =  // 近 7 天新任务首次出现的时刻
    "\xBD\xFC 7 \xCC\xEC\xD0\xC2\xC8\xCE\xCE\xF1\xCA\xD7\xB4\xCE\xB3\xF6\xCF\xD6\xB5\xC4\xCA\xB1\xBF\xCC";
inline constexpr std::string_view kHistoryNewTasksLabel = "\xD0\xC2\xC8\xCE\xCE\xF1";  // 新任务
inline constexpr std::string_view kHistoryPlannedRequestsLabel =  // 计划请求（每小时）
    "\xBC\xC6\xBB\xAE\xC7\xEB\xC7\xF3\xA3\xA8\xC3\xBF\xD0\xA1\xCA\xB1\xA3\xA9";
inline constexpr std::string_view kHistoryTodayLabel = "\xBD\xF1\xCC\xEC\xA3\xBA";  // 今天：
inline constexpr std::string_view kHistoryThisWeekLabel =  // 本周（周一起）：
    "\xB1\xBE\xD6\xDC\xA3\xA8\xD6\xDC\xD2\xBB\xC6\xF0\xA3\xA9\xA3\xBA";
inline constexpr std::string_view kHistoryListComma = "\xA3\xAC";  // ，
inline constexpr std::string_view kHistoryPartSeparator = " \xA1\xA4 ";  //  · 
inline constexpr std::string_view kHistoryExportedTo = "\xD2\xD1\xB5\xBC\xB3\xF6\xB5\xBD ";  // 已导出到
inline constexpr std::string_view kHistoryDaysFilePrefix =  // 托管记录-每日-
    "\xCD\xD0\xB9\xDC\xBC\xC7\xC2\xBC-\xC3\xBF\xC8\xD5-";
inline constexpr std::string_view kHistoryTriesFilePrefix =  // 托管记录-尝试-
    "\xCD\xD0\xB9\xDC\xBC\xC7\xC2\xBC-\xB3\xA2\xCA\xD4-";
inline constexpr std::string_view kHistoryCannotWriteFile = "\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB ";  // 无法写入

}  // namespace qtf
