#include "app/window/main_window.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMetaObject>
#include <QShortcut>
#include <initializer_list>
#include <limits>

#include "app/window/control_tips.h"
#include "app/window/warning_colour.h"
#include "widgets/clock_edit.h"
#include "widgets/program_icon.h"
#include "widgets/show_message.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"
#include "widgets/window_frame.h"
#include "tasks/status/hosting_status.h"
#include "tasks/hall/task_columns.h"
#include "tasks/hosting/hosting_filter.h"
#include "settings/settings.h"

namespace qtf {
namespace {

constexpr std::string_view kHoursFromName =
    "\xCD\xD0\xB9\xDC\xCA\xB1\xB6\xCE\xA3\xA8\xBF\xAA\xCA\xBC\xA3\xA9";  // 托管时段（开始）
constexpr std::string_view kHoursToName =
    "\xCD\xD0\xB9\xDC\xCA\xB1\xB6\xCE\xA3\xA8\xBD\xE1\xCA\xF8\xA3\xA9";  // 托管时段（结束）
constexpr std::string_view kAtMost = "\xD7\xEE\xB6\xE0 ";              // 最多
constexpr std::string_view kTypedPrefix = "\xA3\xAC\xCA\xE4\xC8\xEB\xB5\xC4 ";  // ，输入的
constexpr std::string_view kChangedTo = " \xD2\xD1\xB8\xC4\xCE\xAA ";  // 已改为

// Names and places a control and hands it back with its own type, so that making and placing fit
// in one expression. The position counts from the control's parent, not from the window.
template <typename Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QString::fromUtf8(name));
  control->setGeometry(left, top, width, height);
  return control;
}

QPushButton* make_button(QWidget* parent, const char* name, std::string_view caption, int left, int top,
                         int width, int height) {
  auto* button = place(new QPushButton(shown_text(caption), parent), name, left, top, width, height);
  button->setAutoDefault(false);
  return button;
}

QLabel* make_label(QWidget* parent, const char* name, std::string_view caption, int left, int top, int width,
                   int height) {
  auto* label = place(new QLabel(shown_text(caption), parent), name, left, top, width, height);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Plain text, so that a caption with angle brackets is shown as it stands and not read as
  // markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// Gets no geometry, unlike the other controls: the status bar lays out what is added to it.
ElidedLabel* make_status_label(QStatusBar* parent, const char* name) {
  auto* label = new ElidedLabel(parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

TypedDigitsEdit* make_edit(QWidget* parent, const char* name, int left, int top) {
  auto* edit = place(new TypedDigitsEdit(parent), name, left, top, 56, 24);
  // Without this Qt stops at 32767 characters.
  edit->setMaxLength(std::numeric_limits<int>::max());  // no length limit
  return edit;
}

// A clock time on the hosting group's top line.
QTimeEdit* make_time_edit(QWidget* parent, const char* name, int left) {
  auto* edit = place(new ClockEdit(parent), name, left, 0, 62, 20);
  edit->setEnabled(false);  // until 托管时段 is ticked
  return edit;
}

// Below the controls: the list from its place to the window's right and lower edges, but
// for the status bar and the margins the form gives it at 729 x 689.
constexpr int kListLeft = 8;
constexpr int kListTop = 144;
constexpr int kListRightMargin = kMainWindowWidth - 720;
constexpr int kStatusBarHeight = 37;
constexpr int kListBottomMargin = kMainWindowHeight - 648;
constexpr int kTroubleShownMs = 60000;  // how long a trouble of the history or the settings stays

TaskList* make_task_list(QWidget* parent) {
  auto* list = place(new TaskList(parent), "超级列表框1", kListLeft, kListTop, 712, 504);
  const std::string_view titles[] = {kRowNumberTitle, kTaskIdTitle, kPriceTitle, kRewardTitle, kStatusTitle};
  const int widths[] = {50, 100, 100, 100, 350};
  for (int column = 0; column < 5; ++column) {
    auto* title = new QTableWidgetItem(shown_text(titles[column]));
    title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setHorizontalHeaderItem(column, title);
    list->setColumnWidth(column, widths[column]);
  }
  list->setShowGrid(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSortingEnabled(false);
  list->setWordWrap(false);
  QHeaderView* header = list->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSectionsMovable(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(true);  // 返回状态 takes the room the others leave
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A report view has no row headers; fixed row heights keep appending rows cheap.
  list->verticalHeader()->hide();
  list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
  return list;
}

}  // namespace

MainWindow::MainWindow() : QWidget(nullptr, kResizableWindowFlags) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(shown_text(kMainWindowTitle));
  setWindowIcon(program_icon());
  setMinimumSize(kMainWindowWidth, kMainWindowMinimumHeight);
  resize(kMainWindowWidth, kMainWindowHeight);
  use_gui_font(*this);

  login_button = make_button(this, "按钮1", kLoginPrompt, 9, 12, 176, 40);
  refresh_button = make_button(this, "按钮3", kRefreshCaption, 192, 12, 176, 40);
  push_settings_button = make_button(this, "push_settings_button", kPushSettingsCaption, 376, 12, 120, 40);
  // In the room between 推送设置 and 停止托管.
  history_button = make_button(this, "history_button", kHistoryCaption, 504, 12, 88, 40);
  // Right above 开始托管.
  stop_hosting_button = make_button(this, "stop_hosting_button", kStopHostingCaption, 600, 12, 112, 40);
  stop_hosting_button->setEnabled(false);
  // Over 停止托管, which has nothing to do then: a take that rings has stopped hosting, and
  // 开始托管 ends the ringing. Made after it, so it lies on top.
  acknowledge_button = make_button(this, "acknowledge_button", kAcknowledgeCaption, 600, 12, 112, 40);
  acknowledge_button->hide();
  hosting_group = place(new QGroupBox(shown_text(kHostingGroupCaption), this), "分组框1", 8, 64, 712, 72);
  price_range_label = make_label(hosting_group, "透明标签1", kPriceRangeLabel, 16, 24, 56, 32);
  price_low_box = make_edit(hosting_group, "编辑框2", 72, 28);
  range_dash_label = make_label(hosting_group, "透明标签2", kRangeDashLabel, 128, 24, 24, 32);
  price_high_box = make_edit(hosting_group, "编辑框3", 141, 28);
  min_reward_label = make_label(hosting_group, "透明标签4", kMinimumRewardLabel, 213, 25, 56, 32);
  min_reward_box = make_edit(hosting_group, "编辑框4", 269, 29);
  period_label = make_label(hosting_group, "透明标签3", kRefreshPeriodLabel, 339, 25, 93, 32);
  period_box = make_edit(hosting_group, "编辑框6", 435, 30);
  early_buyer_page_box =
      place(new QCheckBox(shown_text(kEarlyBuyerPageCaption), hosting_group), "early_buyer_page_box", 500, 28, 88, 24);
  hosting_button = make_button(hosting_group, "按钮4", kStartHostingCaption, 592, 24, 112, 32);
  // On the group's top line, right of its title, where the first line of boxes leaves no
  // room; filled so that the frame does not run through them.
  release_pace_box = place(new QCheckBox(shown_text(kReleasePaceCaption), hosting_group), "release_pace_box", 340,
                           0, 96, 20);
  random_intervals_box = place(new QCheckBox(shown_text(kRandomIntervalsCaption), hosting_group),
                               "random_intervals_box", 440, 0, 84, 20);
  rest_minutes_label = make_label(hosting_group, "rest_minutes_label", kRestMinutesLabel, 532, 0, 84, 20);
  rest_minutes_box = place(new BoundedSpinBox(hosting_group), "rest_minutes_box", 616, 0, 88, 20);
  rest_minutes_box->setRange(0, kLongestRestMinutes);
  connect(rest_minutes_box, &BoundedSpinBox::capped, this, [this](const QString& typed) {
    // "冷却（分钟）最多 1440，输入的 5000 已改为 1440"
    const Text most = std::to_string(kLongestRestMinutes);
    show_trouble(Text(kRestMinutesLabel) + Text(kAtMost) + most + Text(kTypedPrefix) + text_of(typed) +
                 Text(kChangedTo) + most);
  });
  hosting_hours_box = place(new QCheckBox(shown_text(kHostingHoursCaption), hosting_group), "hosting_hours_box",
                            96, 0, 84, 20);
  hours_from_box = make_time_edit(hosting_group, "hours_from_box", 184);
  hours_to_label = make_label(hosting_group, "hours_to_label", kHoursToLabel, 250, 0, 18, 20);
  hours_to_label->setAlignment(Qt::AlignCenter);
  hours_to_box = make_time_edit(hosting_group, "hours_to_box", 270);
  for (QWidget* on_frame :
       std::initializer_list<QWidget*>{release_pace_box, random_intervals_box, rest_minutes_label, hosting_hours_box,
                                       hours_to_label}) {
    on_frame->setAutoFillBackground(true);
  }
  task_list = make_task_list(this);
  test_grab_button = make_button(this, "按钮2", kTestGrabCaption, 24, 216, 176, 40);
  test_grab_button->hide();
  hosting_timer = new DeadlineTimer(this);
  hosting_timer->setObjectName(QStringLiteral("时钟1"));
  status_bar = place(new QStatusBar(this), "status_bar", 0, kMainWindowHeight - kStatusBarHeight, kMainWindowWidth,
                     kStatusBarHeight);
  status_bar->setSizeGripEnabled(true);
  hosting_state_label = new QLabel(status_bar);
  hosting_state_label->setObjectName(QStringLiteral("hosting_state_label"));
  hosting_state_label->setTextFormat(Qt::PlainText);
  hosting_state_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  hosting_state_label->setContentsMargins(0, 0, 8, 0);  // apart from the detail
  status_message = new StatusMessage(status_bar);
  status_message->setObjectName(QStringLiteral("status_message"));
  hosting_status_label = make_status_label(status_bar, "hosting_status_label");
  push_status_label = make_status_label(status_bar, "push_status_label");
  status_bar->addWidget(hosting_state_label);
  status_bar->addWidget(status_message);
  status_bar->addWidget(hosting_status_label, 1);
  status_bar->addPermanentWidget(push_status_label);
  show_hosting_status({});
  lay_out_list_and_status_bar();

  const std::pair<QWidget*, std::string_view> tips[] = {
      {login_button, kLoginButtonTip},         {refresh_button, kRefreshButtonTip},
      {push_settings_button, kPushSettingsButtonTip}, {stop_hosting_button, kStopHostingButtonTip},
      {price_low_box, kPriceLowBoxTip},        {price_high_box, kPriceHighBoxTip},
      {min_reward_box, kMinRewardBoxTip},      {period_box, kPeriodBoxTip},
      {early_buyer_page_box, kEarlyBuyerPageTip}, {random_intervals_box, kRandomIntervalsTip},
      {release_pace_box, kReleasePaceTip},
      {rest_minutes_label, kRestMinutesTip},   {rest_minutes_box, kRestMinutesTip},
      {hosting_button, kStartHostingButtonTip}, {task_list->horizontalHeader(), kTaskListTip},
      {acknowledge_button, kAcknowledgeButtonTip}, {hosting_hours_box, kHostingHoursTip},
      {hours_from_box, kHoursFromTip},         {hours_to_box, kHoursToTip},
      {history_button, kHistoryButtonTip},
  };
  for (const auto& [control, tip] : tips) control->setToolTip(shown_text(tip));
  // Named by their labels, not by the group they sit in.
  const std::pair<QWidget*, Text> names[] = {
      {price_low_box, filter_box_name(FilterBox::kPriceLow)},
      {price_high_box, filter_box_name(FilterBox::kPriceHigh)},
      {min_reward_box, filter_box_name(FilterBox::kMinReward)},
      {period_box, filter_box_name(FilterBox::kPeriod)},
      {rest_minutes_box, Text(kRestMinutesLabel)},
      {hours_from_box, Text(kHoursFromName)},
      {hours_to_box, Text(kHoursToName)},
  };
  for (const auto& [control, name] : names) control->setAccessibleName(shown_text(name));

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void MainWindow::show_centred() { show_sized(std::nullopt); }

void MainWindow::show_sized(const std::optional<WindowSize>& kept, bool shown) {
  place_over(*this, kept ? QSize(kept->width, kept->height) : QSize(kMainWindowWidth, kMainWindowHeight), minimumSize(),
             std::nullopt);
  if (!shown) return;
  if (kept && kept->maximized) {
    showMaximized();
  } else {
    show();
  }
}

WindowSize MainWindow::kept_size() const {
  // While maximised, the size to return to is kept, not that of the screen: a 900 x 700 window
  // maximised on a larger screen gives 900 x 700 with maximized true.
  const QSize size = isMaximized() ? normalGeometry().size() : this->size();
  return {.width = size.width(), .height = size.height(), .maximized = isMaximized()};
}

void MainWindow::show_trouble(const Text& text) {
  QMetaObject::invokeMethod(
      this, [this, shown = shown_text(text)] { status_message->show_for(shown, kTroubleShownMs); },
      Qt::QueuedConnection);
}

// Sets everything anew from the status given, so nothing of an earlier status is left over.
void MainWindow::show_hosting_status(const HostingStatus& status) {
  const HostingStateWord state = hosting_state_word(status);
  hosting_state_label->setText(shown_text(state.word));
  QFont font = hosting_state_label->font();
  font.setBold(state.trouble);  // not by colour alone
  hosting_state_label->setFont(font);
  // Starts from the status bar's palette, not the label's own, so the warning colour goes away
  // once the trouble is over.
  QPalette palette = status_bar->palette();
  if (state.trouble) palette.setColor(QPalette::WindowText, warning_colour(palette));
  hosting_state_label->setPalette(palette);
  hosting_status_label->show_text(shown_text(hosting_status_detail(status)));
  hosting_status_label->setToolTip(shown_text(hosting_status_tooltip(status)));
  // Word and detail read as one message, so both show the same tooltip.
  hosting_state_label->setToolTip(hosting_status_label->toolTip());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (hosting_timer->isActive() && !closes_without_asking_ &&
      ((close_to_tray && close_to_tray()) || !ask_question(kQuitWhileHosting))) {
    event->ignore();
    return;
  }
  emit closing();
  QWidget::closeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  lay_out_list_and_status_bar();
}

void MainWindow::lay_out_list_and_status_bar() {
  task_list->setGeometry(kListLeft, kListTop, width() - kListLeft - kListRightMargin,
                         height() - kListTop - kListBottomMargin);
  status_bar->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
  push_status_label->setMaximumWidth(width() / 3);  // the hosting status comes first
  status_message->setMaximumWidth(width() / 2);
}

}  // namespace qtf
