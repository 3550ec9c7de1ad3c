// The pages of the simulated service, as the bytes it sends. Page templates are
// written in UTF-8 here and sent in code page 936 where the service uses it; values
// from the scenario (ids, prices, names) are inserted as their own bytes.
//
//   std::string page = task_hall_page(scenario.tasks, PageCharset::kGbkDeclaredGb2312);
//   // ... class="task-title" ... <b class="c_f6 f16">12.00</b> ... RobTask(17) ...
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "site_simulator.h"

namespace qtf::sim {

// UTF-8 text as code page 936 bytes; characters without a code become '?'.
std::string gbk_from_utf8(std::string_view utf8);

// Code page 936 login form posting user and password to /login; error_utf8 shown above it.
std::string login_page(std::string_view error_utf8);

// Code page 936 member page carrying name between the account name markers.
std::string member_page(std::string_view name);

// The task hall: one "task-title" piece per task with price, reward and RobTask(id).
std::string task_hall_page(const std::vector<SimTask>& tasks, PageCharset charset);

// UTF-8 JSON answer of the check endpoint carrying msg_utf8 in its "msg" field.
std::string check_answer(std::string_view msg_utf8);

// Code page 936 buyer-choice form of a task: the two hidden fields and one radio per buyer.
std::string buyer_choice_page(const Scenario& scenario, std::string_view task_id);

// Code page 936 page telling that the task has been taken by someone else.
std::string task_taken_page();

// UTF-8 page without a charset meta answering the form post-back.
std::string post_back_answer(bool grabbed, std::string_view reason_utf8);

// Code page 936 page of huge_bytes bytes exactly, well-formed when long enough.
std::string huge_page(std::size_t huge_bytes);

// Code page 936 verification page titled 安全验证, as a service that challenges a client
// sends in place of the page asked for.
std::string verification_page();

// Code page 936 maintenance notice titled 系统维护.
std::string maintenance_page();

}  // namespace qtf::sim
