// The requests of the task workflow: the session's cookies sent and the answer's
// cookies merged back, every other option at its default.
//
//   Text page = session_get(flow, flow.site_address + "/member/taskHall/");
//   Text answer = session_post(flow, url, "action=checkRobTask&itemId=17");
#pragma once

#include "tasks/task_workflow.h"
#include "text/text_types.h"

namespace qtf {

// GET of url; the page as code page 936 text, empty on failure.
Text session_get(TaskWorkflow& flow, const Text& url);
// POST of the form body to url; the answer as text, empty on failure.
Text session_post(TaskWorkflow& flow, const Text& url, const Text& body);

}  // namespace qtf
