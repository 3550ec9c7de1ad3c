/*
 * Builds the HTML and JSON bodies that the simulated site answers with, as plain byte strings.
 * Most pages start from gbk_page, which writes the shared head, then chain text() for UTF-8
 * template text and value() for bytes that go in unchanged, and end with take(). The task hall
 * picks its charset from its argument, while the check answer and the post-back answer are UTF-8
 * and bypass the writer. Nothing here locks, so a caller that passes scenario data by reference
 * must keep it from changing during the call.
 */
#include "site_pages.h"

#include <unicode/ucnv.h>

#include "text/code_page.h"
#include "text/url_codec.h"

namespace qtf::sim {
namespace {

// Leaves the head element open, because the title is written after it.
constexpr std::string_view kGbkHead =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n";
constexpr std::string_view kUtf8Head =
    "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n";

// Builds a page from template text (UTF-8, converted as the page's charset asks)
// and values inserted as their own bytes.
class PageWriter {
 public:
  explicit PageWriter(bool gbk) : gbk_(gbk) {}
  // Each call is converted on its own, so it must hold whole characters; one split over two calls
  // would be converted as two broken halves.
  PageWriter& text(std::string_view utf8) {
    page_ += gbk_ ? gbk_from_utf8(utf8) : std::string(utf8);
    return *this;
  }
  // Bytes must already be in the page's charset, since they are neither converted nor escaped.
  PageWriter& value(std::string_view bytes) {
    page_ += bytes;
    return *this;
  }
  // Moves the page out, so this is the last call on a writer.
  std::string take() { return std::move(page_); }

 private:
  bool gbk_;
  std::string page_;
};

// Returns a writer with the body element still open; the caller writes the content and the closing
// tags.
PageWriter gbk_page(std::string_view title_utf8) {
  PageWriter page(true);
  page.text(kGbkHead).text("<title>").text(title_utf8).text("</title>\r\n</head>\r\n<body>\r\n");
  return page;
}

std::string json_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes are negative and would pass the < 0x20 test without this
    // cast.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      qtf::append_hex_byte(out, byte, qtf::HexCase::kLower);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Converts in two passes: the first measures, the second fills a string of exactly that size. A
// failed conversion gives an empty string.
std::string gbk_from_utf8(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const auto length = static_cast<int32_t>(utf8.size());
  const int32_t needed =
      ucnv_convert(qtf::kCodePage936Converter, "UTF-8", nullptr, 0, utf8.data(), length, &status);
  // With no target buffer, overflow is the normal result of measuring, yet U_FAILURE counts it as
  // a failure, so it is let through.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
  std::string out(static_cast<std::size_t>(needed), '\0');
  // ICU functions do nothing when handed a failed status, so the overflow must be cleared before
  // the second pass.
  status = U_ZERO_ERROR;
  // There is no room for a closing NUL. ICU reports that as a warning, which U_SUCCESS accepts.
  ucnv_convert(qtf::kCodePage936Converter, "UTF-8", out.data(), needed, utf8.data(), length, &status);
  return U_SUCCESS(status) ? out : std::string();
}

std::string login_page(std::string_view error_utf8) {
  PageWriter page = gbk_page("会员登录 - 栖桐坊");
  page.text("<div class=\"login-box\">\r\n<h2>栖桐坊会员登录</h2>\r\n");
  if (!error_utf8.empty()) page.text("<p class=\"error\">").text(error_utf8).text("</p>\r\n");
  page.text(
      "<form method=\"post\" action=\"/login\" id=\"loginForm\">\r\n"
      "<p><label for=\"user\">用户名：</label><input type=\"text\" id=\"user\" name=\"user\" /></p>\r\n"
      "<p><label for=\"password\">密　码：</label>"
      "<input type=\"password\" id=\"password\" name=\"password\" /></p>\r\n"
      "<p><input type=\"submit\" id=\"loginButton\" value=\"登 录\" /></p>\r\n"
      "</form>\r\n</div>\r\n</body>\r\n</html>\r\n");
  return page.take();
}

std::string member_page(std::string_view name) {
  PageWriter page = gbk_page("会员中心 - 栖桐坊");
  page.text("<div class=\"top-bar\"><span class=\"user\">欢迎您，<a href=\"/member/info/userinfo.aspx\">")
      .value(name)
      .text("</a></span> <a href=\"/member/taskHall/\">任务大厅</a></div>\r\n"
            "<div class=\"main\">会员中心</div>\r\n</body>\r\n</html>\r\n");
  return page.take();
}

std::string task_hall_page(const std::vector<SimTask>& tasks, PageCharset charset) {
  const bool gbk = charset == PageCharset::kGbkDeclaredGb2312;
  PageWriter page(gbk);
  page.text(gbk ? kGbkHead : kUtf8Head)
      .text("<title>任务大厅 - 栖桐坊</title>\r\n</head>\r\n<body>\r\n<h2>任务大厅</h2>\r\n<ul class=\"task-list\">\r\n");
  if (tasks.empty()) page.text("<li class=\"empty\">暂无可接任务</li>\r\n");
  // Converted once, not per task: benchmarks ask for halls of many thousand tasks.
  const auto fragment = [gbk](std::string_view utf8) { return gbk ? gbk_from_utf8(utf8) : std::string(utf8); };
  const std::string before_id = fragment("<li class=\"task-item\">\r\n<div class=\"task-title\">任务编号：");
  // Fragments of ASCII only have the same bytes in both charsets and need no conversion.
  const std::string after_id = "</div>\r\n";
  const std::string before_title = "<p class=\"task-name\">";
  const std::string before_shop = fragment("<p class=\"task-shop\">店铺：");
  const std::string line_end = "</p>\r\n";
  const std::string before_price = fragment("<p>任务价格：<b class=\"c_f6 f16\">");
  const std::string before_reward = fragment("</b> 元　悬赏金额：<b class=\"c_f0 f16\">");
  const std::string before_rob =
      fragment("</b> 元</p>\r\n<a href=\"javascript:void(0);\" class=\"btn-rob\" onclick=\"RobTask(");
  const std::string after_rob = fragment(")\">抢任务</a>\r\n</li>\r\n");
  // A task with id 17 and price 12.00 gets 17 in its title line, 12.00 in the first bold element,
  // its reward in the second, and RobTask(17) on its link. An empty title or shop drops the whole
  // paragraph.
  for (const SimTask& task : tasks) {
    page.value(before_id).value(task.id).value(after_id);
    if (!task.title.empty()) page.value(before_title).value(task.title).value(line_end);
    if (!task.shop.empty()) page.value(before_shop).value(task.shop).value(line_end);
    page.value(before_price).value(task.price).value(before_reward);
    page.value(task.reward).value(before_rob).value(task.id).value(after_rob);
  }
  page.text("</ul>\r\n</body>\r\n</html>\r\n");
  return page.take();
}

// The state field is 0 whatever the message, so a client can tell the outcomes apart by msg alone.
std::string check_answer(std::string_view msg_utf8) {
  return "{\"state\":0,\"msg\":\"" + json_escaped(msg_utf8) + "\",\"data\":\"\"}";
}

// The form's address carries the task id, because post_back reads itemId from the query and not
// from the body. The hidden view state fields must come back unchanged or refusal_of turns the
// post down.
std::string buyer_choice_page(const Scenario& scenario, std::string_view task_id) {
  PageWriter page = gbk_page("选择买号 - 栖桐坊");
  page.text("<form method=\"post\" action=\"./choiceBuyer.aspx?flag=0&amp;itemId=")
      .value(task_id)
      .text("\" id=\"form1\">\r\n<div class=\"aspNetHidden\">\r\n"
            "<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"")
      .value(scenario.view_state)
      .text("\" />\r\n</div>\r\n<div class=\"aspNetHidden\">\r\n"
            "<input type=\"hidden\" name=\"__VIEWSTATEGENERATOR\" id=\"__VIEWSTATEGENERATOR\" value=\"")
      .value(scenario.view_state_generator)
      .text("\" />\r\n</div>\r\n<h3>请选择接单买号</h3>\r\n<ul class=\"buyer-list\">\r\n");
  for (std::size_t i = 0; i < scenario.buyers.size(); ++i) {
    const SimBuyer& buyer = scenario.buyers[i];
    // The id attribute stands before name= so each buyer's markers stay in its own piece.
    page.text("<li><input id=\"ridBuyer2_")
        .value(std::to_string(i))
        .text("\" type=\"radio\" name=\"ridBuyer2\" value=\"")
        .value(buyer.id)
        .text("\"><label>")
        .value(buyer.label)
        .text("  <span>");
    if (buyer.show_count) {
      page.text("本周已接：").value(std::to_string(buyer.weekly_count)).text(",本月上限：60");
    } else {
      page.text("新买号");
    }
    page.text("</span></label></li>\r\n");
  }
  // refusal_of demands hidBuyer equal to 1 and a dosubmit that is not empty.
  page.text("</ul>\r\n<input type=\"hidden\" name=\"hidBuyer\" id=\"hidBuyer\" value=\"1\" />\r\n"
            "<input type=\"submit\" name=\"dosubmit\" value=\" 提  交 \" id=\"dosubmit\" />\r\n"
            "</form>\r\n</body>\r\n</html>\r\n");
  return page.take();
}

std::string task_taken_page() {
  PageWriter page = gbk_page("选择买号 - 栖桐坊");
  page.text("<script type=\"text/javascript\">alert('当前任务已被其它接手接走');"
            "window.location.href='/member/taskHall/';</script>\r\n</body>\r\n</html>\r\n");
  return page.take();
}

// The reason lands inside a single-quoted script string, so it must hold no quote, backslash or
// line break.
std::string post_back_answer(bool grabbed, std::string_view reason_utf8) {
  std::string page = "<html><head><title>提示</title></head><body><script type=\"text/javascript\">alert('";
  page += grabbed ? std::string_view("成功抢到此任务") : reason_utf8;
  page += grabbed ? "');window.location.href='/member/';" : "');history.back();";
  page += "</script></body></html>";
  return page;
}

std::string huge_page(std::size_t huge_bytes) {
  const std::string head = gbk_page("任务大厅 - 栖桐坊").take();
  const std::string tail = "</body>\r\n</html>\r\n";
  // Besides cutting short pages, this guarantees that body_end below is at least head.size(), so
  // the unsigned subtractions cannot wrap.
  if (huge_bytes < head.size() + tail.size()) return (head + tail).substr(0, huge_bytes);
  const std::string line = gbk_from_utf8("<p>栖桐坊任务大厅维护中，请稍后再来。</p>\r\n");
  std::string page = head;
  page.reserve(huge_bytes);
  const std::size_t body_end = huge_bytes - tail.size();
  while (body_end - page.size() >= line.size()) page += line;
  // With 100 bytes of room, two 43-byte lines fit and 14 spaces fill the rest.
  page.append(body_end - page.size(), ' ');  // no two-byte character cut in half
  page += tail;
  return page;
}

// Supplies the body alone; the status and headers are up to whoever sends it.
std::string verification_page() {
  PageWriter page = gbk_page("安全验证");
  page.text("<div class=\"verify-box\">\r\n<h2>安全验证</h2>\r\n"
            "<p>您的访问过于频繁，请完成下方验证后继续访问。</p>\r\n"
            "<div id=\"captcha\" class=\"slider\">请按住滑块，拖动到最右边</div>\r\n"
            "</div>\r\n</body>\r\n</html>\r\n");
  return page.take();
}

std::string maintenance_page() {
  PageWriter page = gbk_page("系统维护");
  page.text("<div class=\"notice\">\r\n<h2>系统维护中</h2>\r\n"
            "<p>栖桐坊正在进行系统维护，请稍后再来。</p>\r\n</div>\r\n</body>\r\n</html>\r\n");
  return page.take();
}

}  // namespace qtf::sim
