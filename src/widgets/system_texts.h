// The program's own texts, as code page 936 bytes. Everything shown goes through
// shown_text() on its way to the screen.
//
//   button->setText(shown_text(kLoginPrompt));   // "点击登陆栖桐坊"
#pragma once

#include <string_view>

namespace qtf {

inline constexpr std::string_view kMainWindowTitle = "\xC6\xDC\xCD\xA9\xB7\xBB\xC7\xC0\xB5\xA5\xB3\xCC\xD0\xF2";  // 栖桐坊抢单程序
inline constexpr std::string_view kLoginPrompt = "\xB5\xE3\xBB\xF7\xB5\xC7\xC2\xBD\xC6\xDC\xCD\xA9\xB7\xBB";  // 点击登陆栖桐坊
inline constexpr std::string_view kRefreshCaption = "\xCB\xA2\xD0\xC2\xC8\xCE\xCE\xF1\xC1\xD0\xB1\xED";  // 刷新任务列表
inline constexpr std::string_view kHostingGroupCaption = "\xCD\xD0\xB9\xDC\xC9\xE8\xD6\xC3";  // 托管设置
inline constexpr std::string_view kPriceRangeLabel = "\xBD\xF0\xB6\xEE\xC7\xF8\xBC\xE4\xA3\xBA";  // 金额区间：
inline constexpr std::string_view kRangeDashLabel = "\xA1\xAA\xA1\xAA";  // ——
inline constexpr std::string_view kMinimumRewardLabel = "\xD7\xEE\xB5\xCD\xD3\xB6\xBD\xF0\xA3\xBA";  // 最低佣金：
inline constexpr std::string_view kRefreshPeriodLabel =
    "\xCB\xA2\xD0\xC2\xC6\xB5\xC2\xCA\xA3\xA8\xC3\xEB\xA3\xA9\xA3\xBA";  // 刷新频率（秒）：
inline constexpr std::string_view kStartHostingCaption = "\xBF\xAA\xCA\xBC\xCD\xD0\xB9\xDC";  // 开始托管
inline constexpr std::string_view kStopHostingCaption = "\xCD\xA3\xD6\xB9\xCD\xD0\xB9\xDC";  // 停止托管
inline constexpr std::string_view kQuitWhileHosting =
    "\xCD\xD0\xB9\xDC\xBD\xF8\xD0\xD0\xD6\xD0\xA3\xAC\xC8\xB7\xB6\xA8\xCD\xCB\xB3\xF6\xA3\xBF";  // 托管进行中，确定退出？
inline constexpr std::string_view kPushSettingsCaption = "\xCD\xC6\xCB\xCD\xC9\xE8\xD6\xC3";  // 推送设置
inline constexpr std::string_view kEarlyBuyerPageCaption = "\xC7\xC0\xCF\xC8\xC7\xEB\xC7\xF3";  // 抢先请求
inline constexpr std::string_view kRandomIntervalsCaption = "\xCB\xE6\xBB\xFA\xBC\xE4\xB8\xF4";  // 随机间隔
inline constexpr std::string_view kReleasePaceCaption = "\xB0\xB4\xCA\xB1\xB6\xCE\xB5\xF7\xCB\xD9";  // 按时段调速
// Counted in minutes, unlike the refresh label's seconds.
inline constexpr std::string_view kRestMinutesLabel =
    "\xC0\xE4\xC8\xB4\xA3\xA8\xB7\xD6\xD6\xD3\xA3\xA9";  // 冷却（分钟）
inline constexpr std::string_view kHistoryCaption = "\xCD\xD0\xB9\xDC\xBC\xC7\xC2\xBC";  // 托管记录
inline constexpr std::string_view kTestGrabCaption = "\xB2\xE2\xCA\xD4\xC7\xC0\xB5\xA5";  // 测试抢单
inline constexpr std::string_view kRowNumberTitle = "\xB1\xE0\xBA\xC5";  // 编号
inline constexpr std::string_view kStatusTitle = "\xB7\xB5\xBB\xD8\xD7\xB4\xCC\xAC";  // 返回状态
// run_message_form puts this title on each box it builds, messages and questions alike.
inline constexpr std::string_view kMessageTitle = "\xD0\xC5\xCF\xA2\xA3\xBA";  // 信息：
// Ends in 录, \xC2\xBC, within the word for logging in, where the other login texts have 陆,
// \xC2\xBD; a search for one spelling misses the other.
inline constexpr std::string_view kPleaseLogIn =
    "\xC7\xEB\xC4\xFA\xCF\xC8\xB5\xC7\xC2\xBC\xC6\xDC\xCD\xA9\xB7\xBB";  // 请您先登录栖桐坊
inline constexpr std::string_view kLoginSucceeded = "\xB5\xC7\xC2\xBD\xB3\xC9\xB9\xA6";  // 登陆成功
inline constexpr std::string_view kLoginFailed = "\xB5\xC7\xC2\xBD\xCA\xA7\xB0\xDC";  // 登陆失败
inline constexpr std::string_view kLoginWindowTitle =
    "\xC6\xDC\xCD\xA9\xB7\xBB\xB5\xC7\xC2\xBD\xB4\xB0\xBF\xDA";  // 栖桐坊登陆窗口
inline constexpr std::string_view kConfirmLoginCaption =
    "\xB5\xC7\xC2\xBD\xB3\xC9\xB9\xA6\xB5\xE3\xCE\xD2";  // 登陆成功点我
inline constexpr std::string_view kLoginWindowEndedUnexpectedly =
    "\xB5\xC7\xC2\xBD\xB4\xB0\xBF\xDA\xD2\xE2\xCD\xE2\xBD\xE1\xCA\xF8";  // 登陆窗口意外结束

// A second start that cannot reach the running program, and a first one that a second
// start could not reach.
inline constexpr std::string_view kAlreadyRunning = "\xD2\xD1\xD4\xDA\xD4\xCB\xD0\xD0";  // 已在运行
// Ends in a plain ASCII blank, with the number to follow and kProcessIdClose after it: 1234 gives
// （进程号 1234）.
inline constexpr std::string_view kProcessIdOpen = "\xA3\xA8\xBD\xF8\xB3\xCC\xBA\xC5 ";  // （进程号
inline constexpr std::string_view kProcessIdClose = "\xA3\xA9";  // ）
// Starts with a comma and ends with a colon, so it reads on from an earlier clause and leads into
// a reason such as kTakesNoConnection or kDoesNotAnswer.
inline constexpr std::string_view kCannotBringToFront =
    "\xA3\xAC\xB5\xAB\xCE\xDE\xB7\xA8\xC7\xD0\xBB\xBB\xB5\xBD\xCB\xFC\xB5\xC4\xB4\xB0\xBF\xDA\xA3\xBA";  // ，但无法切换到它的窗口：
// A bare clause without a closing stop, as is kDoesNotAnswer; kFindOrEndIt brings the stop as its
// first character.
inline constexpr std::string_view kTakesNoConnection = "\xCB\xFC\xB2\xBB\xBD\xD3\xCA\xDC\xC1\xAC\xBD\xD3";  // 它不接受连接
inline constexpr std::string_view kDoesNotAnswer = "\xCB\xFC\xC3\xBB\xD3\xD0\xCF\xEC\xD3\xA6";  // 它没有响应
// The compiler joins the adjacent literals into one string. The break falls between two
// characters, after 或, so each source line can be read and edited in whole byte pairs.
inline constexpr std::string_view kFindOrEndIt =  // 。请在任务栏中找到它，或结束该进程后重新启动。
    "\xA1\xA3\xC7\xEB\xD4\xDA\xC8\xCE\xCE\xF1\xC0\xB8\xD6\xD0\xD5\xD2\xB5\xBD\xCB\xFC\xA3\xAC\xBB\xF2"
    "\xBD\xE1\xCA\xF8\xB8\xC3\xBD\xF8\xB3\xCC\xBA\xF3\xD6\xD8\xD0\xC2\xC6\xF4\xB6\xAF\xA1\xA3";
// A complete sentence without a final stop: 24 bytes in the first literal and 14 in the second
// make 19 characters.
inline constexpr std::string_view kNoLockFile =  // 无法创建锁文件，本程序可能同时运行多个
    "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xCB\xF8\xCE\xC4\xBC\xFE\xA3\xAC\xB1\xBE\xB3\xCC\xD0\xF2\xBF\xC9"
    "\xC4\xDC\xCD\xAC\xCA\xB1\xD4\xCB\xD0\xD0\xB6\xE0\xB8\xF6";
inline constexpr std::string_view kNotListeningForSecondStart =  // 无法监听本地套接字，再次启动本程序时不能切换到此窗口
    "\xCE\xDE\xB7\xA8\xBC\xE0\xCC\xFD\xB1\xBE\xB5\xD8\xCC\xD7\xBD\xD3\xD7\xD6\xA3\xAC\xD4\xD9\xB4\xCE"
    "\xC6\xF4\xB6\xAF\xB1\xBE\xB3\xCC\xD0\xF2\xCA\xB1\xB2\xBB\xC4\xDC\xC7\xD0\xBB\xBB\xB5\xBD\xB4\xCB"
    "\xB4\xB0\xBF\xDA";

// A take that rings, and the hosting hours.
inline constexpr std::string_view kAcknowledgeCaption = "\xD6\xAA\xB5\xC0\xC1\xCB";  // 知道了
inline constexpr std::string_view kHostingHoursCaption = "\xCD\xD0\xB9\xDC\xCA\xB1\xB6\xCE";  // 托管时段
// One character of two bytes, the "to" that joins a start and an end.
inline constexpr std::string_view kHoursToLabel = "\xD6\xC1";  // 至

}  // namespace qtf
