// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/web_mirror.h"

#include <emscripten/bind.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/form1.h"
#include "app/plot_widget.h"
#include "app/screen_twips.h"
#include "app/twips.h"
#include "response/plot_surface.h"

namespace bandpass {
namespace {

using emscripten::val;

// A control less high than this shows no line that can be read ("Label7",
// one pixel high). Its width tells nothing: a label that fits its caption
// has no width at all while its caption is empty.
constexpr int kLowestReadable = 2;

val Document() { return val::global("document"); }

val Create(const char* tag) { return Document().call<val>("createElement", std::string(tag)); }

void SetAttribute(val& element, const char* name, const std::string& value) {
  element.call<void>("setAttribute", std::string(name), value);
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// The name assistive technology gives a control: that of the caption that
// labels it, else its own.
QString NameOf(QAccessibleInterface& iface) {
  const auto labels = iface.relations(QAccessible::Label);
  for (const auto& [label, relation] : labels) {
    if (label != nullptr) return label->text(QAccessible::Name);
  }
  return iface.text(QAccessible::Name);
}

// What a control shows: its value, or a label's caption. An empty label's
// name is the caption that labels it, which it does not show.
QString ShownText(QAccessibleInterface& iface) {
  if (const auto* label = qobject_cast<const QLabel*>(iface.object())) return label->text();
  const QString value = iface.text(QAccessible::Value);
  return value.isEmpty() ? iface.text(QAccessible::Name) : value;
}

// The items of a list, from its list child.
std::vector<std::string> ItemsOf(QAccessibleInterface& iface) {
  std::vector<std::string> items;
  for (int i = 0; i < iface.childCount(); ++i) {
    QAccessibleInterface* child = iface.child(i);
    if (child == nullptr || child->role() != QAccessible::List) continue;
    for (int j = 0; j < child->childCount(); ++j) {
      if (QAccessibleInterface* item = child->child(j)) items.push_back(Utf8(item->text(QAccessible::Name)));
    }
  }
  return items;
}

// The editable text of a control: its own, or an editable list's field.
QAccessibleInterface* EditableTextOf(QAccessibleInterface& iface) {
  if (iface.editableTextInterface() != nullptr) return &iface;
  for (int i = 0; i < iface.childCount(); ++i) {
    QAccessibleInterface* child = iface.child(i);
    if (child != nullptr && child->editableTextInterface() != nullptr) return child;
  }
  return nullptr;
}

std::string Pixels(int value) { return std::to_string(value) + "px"; }

void OnPageEvent(val event) {
  if (WebMirror* mirror = WebMirror::Current()) mirror->HandlePageEvent(event);
}

void OnWindowPress(val /*event*/) {
  if (WebMirror* mirror = WebMirror::Current()) mirror->HandleWindowPress();
}

void OnLayoutChange(val /*entries*/, val /*observer*/) {
  if (WebMirror* mirror = WebMirror::Current()) mirror->Layout();
}

constexpr const char* kPageEvents[] = {"input", "change", "click", "focusin", "keydown"};

// The page's element that Qt draws the window in (a canvas with Qt 6.4, a
// <div> from Qt 6.5 on), else the mirror's own, which places the elements
// on the screen's origin.
val ScreenElement(const val& container) {
  val screen = Document().call<val>("getElementById", std::string("qtcanvas"));
  return screen.isNull() ? container : screen;
}

}  // namespace

EMSCRIPTEN_BINDINGS(bandpass_web_mirror) {
  emscripten::function("bandpassMirrorEvent", &OnPageEvent);
  emscripten::function("bandpassMirrorLayout", &OnLayoutChange);
  emscripten::function("bandpassMirrorWindowPress", &OnWindowPress);
}

WebMirror::WebMirror(Form1& window, val container)
    : QObject(&window),
      window_(window),
      container_(std::move(container)),
      screen_(ScreenElement(container_)),
      observer_(val::global("ResizeObserver").new_(val::module_property("bandpassMirrorLayout"))) {
  current_ = this;
  // Tab from the page goes to the elements, not to the window's own
  // element, which keeps every Tab to itself; a click still focuses it.
  if (screen_["tabIndex"].as<int>() >= 0 && !screen_.strictlyEquals(container_)) screen_.set("tabIndex", -1);
  Build(window);
  const val listener = val::module_property("bandpassMirrorEvent");
  for (const char* type : kPageEvents) container_.call<void>("addEventListener", std::string(type), listener);
  observer_.call<void>("observe", screen_);
  // Captured, so that it comes before the window's own handlers.
  screen_.call<void>("addEventListener", std::string("pointerdown"), val::module_property("bandpassMirrorWindowPress"),
                     true);
  window_.installEventFilter(this);
  for (std::size_t i = 0; i < mirrored_.size(); ++i) Sync(static_cast<int>(i));
  built_ = true;
  Layout();
}

void WebMirror::AnnounceValues() {
  if (!valuesChanged_) return;
  valuesChanged_ = false;
  std::string told;
  for (const Mirrored& m : mirrored_) {
    if (m.kind != Kind::Value || m.hidden) continue;
    if (!told.empty()) told += "; ";
    told += m.name.empty() ? m.value : m.name + " " + m.value;
  }
  valuesRegion_.set("textContent", told);
}

WebMirror::~WebMirror() {
  if (current_ == this) current_ = nullptr;
  observer_.call<void>("disconnect");
  const val listener = val::module_property("bandpassMirrorEvent");
  for (const char* type : kPageEvents) container_.call<void>("removeEventListener", std::string(type), listener);
  container_.call<void>("replaceChildren");
}

void WebMirror::Build(Form1& form) {
  std::vector<QWidget*> captions;
  for (const auto& [row, widget] : form.Controls().all) {
    QAccessibleInterface* iface = widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (iface == nullptr) continue;
    if (widget->height() < kLowestReadable) continue;
    switch (iface->role()) {
      case QAccessible::EditableText:
        Append(Kind::Field, widget);
        break;
      case QAccessible::ComboBox:
        Append(Kind::List, widget);
        break;
      case QAccessible::Button:
        Append(Kind::Button, widget);
        break;
      case QAccessible::Graphic:
        Append(Kind::Picture, widget);
        break;
      case QAccessible::StaticText:
        if (!iface->relations(QAccessible::Labelled).isEmpty()) {
          captions.push_back(widget);
        } else {
          Append(iface->relations(QAccessible::Label).isEmpty() ? Kind::Text : Kind::Value, widget);
        }
        break;
      default:
        break;
    }
  }
  // The plot first of what takes no focus: the window's largest part.
  const auto firstUnfocusable = std::find_if(mirrored_.begin(), mirrored_.end(), [](const Mirrored& m) {
    return m.kind != Kind::Field && m.kind != Kind::List && m.kind != Kind::Button;
  });
  connect(&form.Plot(), &PlotWidget::curveEnded, this,
          [this](const QString& summary) { curveRegion_.set("textContent", Utf8(summary)); });
  mirrored_.insert(firstUnfocusable,
                   Mirrored{Kind::Plot, &form.Plot(), val::undefined(), {}, {}, false, false, {}, false});

  // The page reads the elements in the window's Tab order, the focusable
  // ones first: the browser's own Tab into and out of the mirror then
  // agrees with the window's.
  std::vector<const QWidget*> chain;
  for (QWidget* w = window_.nextInFocusChain(); w != nullptr && w != &window_; w = w->nextInFocusChain()) {
    chain.push_back(w);
    if (chain.size() > 10000) break;  // a chain that never comes back
  }
  auto chainPlace = [&chain](const Mirrored& m) {
    if (!m.focusable) return chain.size();
    const auto it = std::find_if(chain.begin(), chain.end(), [&m](const QWidget* w) {
      return m.widget != nullptr && (w == m.widget.data() || m.widget->isAncestorOf(w));
    });
    return static_cast<std::size_t>(it - chain.begin());
  };
  std::stable_sort(mirrored_.begin(), mirrored_.end(),
                   [&](const Mirrored& a, const Mirrored& b) { return chainPlace(a) < chainPlace(b); });

  for (std::size_t i = 0; i < mirrored_.size(); ++i) {
    Mirrored& m = mirrored_[i];
    const int index = static_cast<int>(i);
    switch (m.kind) {
      case Kind::Field:
        m.element = Create("input");
        SetAttribute(m.element, "type", "text");
        SetAttribute(m.element, "autocomplete", "off");
        SetAttribute(m.element, "spellcheck", "false");
        SetAttribute(m.element, "autocapitalize", "off");
        // A phone's keyboard of digits and a separator for the numbers.
        if (val::global("window").call<val>("matchMedia", std::string("(pointer: coarse)"))["matches"].as<bool>()) {
          SetAttribute(m.element, "inputmode", "decimal");
        }
        break;
      case Kind::List:
        m.element = Create("select");
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m.widget)) {
          for (const std::string& item : ItemsOf(*iface)) {
            val option = Create("option");
            option.set("textContent", item);
            m.element.call<void>("append", option);
          }
        }
        break;
      case Kind::Button:
        m.element = Create("button");
        SetAttribute(m.element, "type", "button");
        break;
      case Kind::Value:
        // Told in the values' region, once a click; an <output> alone would
        // be a live region of its own.
        m.element = Create("output");
        SetAttribute(m.element, "aria-live", "off");
        break;
      case Kind::Text:
        m.element = Create("div");
        break;
      case Kind::Picture:
      case Kind::Plot: {
        m.element = Create("div");
        SetAttribute(m.element, "role", "img");
        val description = Create("span");
        const std::string id = "mirror-description-" + std::to_string(index);
        SetAttribute(description, "id", id);
        description.set("hidden", true);
        SetAttribute(m.element, "aria-describedby", id);
        m.element.call<void>("append", description);
        break;
      }
    }
    SetAttribute(m.element, "data-control", std::to_string(index));
    container_.call<void>("append", m.element);
    if (m.widget != nullptr) Watch(m.widget, index);
    if (m.focusable) tabOrder_.push_back(index);
  }
  for (val* region : {&valuesRegion_, &curveRegion_}) {
    *region = Create("div");
    SetAttribute(*region, "role", "status");
    SetAttribute(*region, "aria-live", "polite");
    SetAttribute(*region, "aria-atomic", "true");
    SetAttribute(*region, "class", "mirror-announcement");
    container_.call<void>("append", *region);
  }
  SetAttribute(valuesRegion_, "id", "mirror-values");
  SetAttribute(curveRegion_, "id", "mirror-curve");
  // Captions name what they label: a change of theirs is a change of its name.
  for (QWidget* caption : captions) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(caption);
    for (const auto& [labelled, relation] : iface->relations(QAccessible::Labelled)) {
      const int owner = labelled != nullptr ? OwnerOf(labelled->object()) : -1;
      if (owner < 0) continue;
      owners_.emplace_back(caption, owner);
      caption->installEventFilter(this);
    }
  }
}

void WebMirror::Append(Kind kind, QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  const bool focusable = iface != nullptr && iface->state().focusable &&
                         (kind == Kind::Field || kind == Kind::List || kind == Kind::Button);
  mirrored_.push_back(Mirrored{kind, widget, val::undefined(), {}, {}, false, false, {}, focusable});
}

void WebMirror::Watch(QWidget* widget, int index) {
  owners_.emplace_back(widget, index);
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    owners_.emplace_back(child, index);
    child->installEventFilter(this);
  }
}

int WebMirror::OwnerOf(const QObject* object) const {
  const auto it =
      std::find_if(owners_.begin(), owners_.end(), [object](const auto& owner) { return owner.first == object; });
  return it != owners_.end() ? it->second : -1;
}

// What the control says of itself now, written into its element where it
// changed.
void WebMirror::Sync(int index) {
  Mirrored& m = mirrored_[static_cast<std::size_t>(index)];
  if (m.widget == nullptr) return;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m.widget);
  if (iface == nullptr) return;
  const std::string name = Utf8(NameOf(*iface));
  const QAccessible::State state = iface->state();
  switch (m.kind) {
    case Kind::Field: {
      // Against the element's own value: what was typed there and went into
      // the field is not written back, so its caret stays where it is.
      const std::string value = Utf8(iface->text(QAccessible::Value));
      if (m.element["value"].as<std::string>() != value) m.element.set("value", value);
      break;
    }
    case Kind::List:
      SyncItems(m, Utf8(iface->text(QAccessible::Value)));
      break;
    case Kind::Value: {
      const std::string value = Utf8(ShownText(*iface));
      if (value != m.value) {
        m.element.set("textContent", value);
        if (built_ && !valuesChanged_) {
          valuesChanged_ = true;
          // After the handler that changes them all.
          QMetaObject::invokeMethod(this, &WebMirror::AnnounceValues, Qt::QueuedConnection);
        }
      }
      m.value = value;
      break;
    }
    case Kind::Button:
    case Kind::Text:
      if (name != m.name) m.element.set("textContent", name);
      break;
    case Kind::Picture:
    case Kind::Plot: {
      const std::string description = Utf8(iface->text(QAccessible::Description));
      if (description != m.value) m.element["firstChild"].set("textContent", description);
      m.value = description;
      break;
    }
  }
  if (name != m.name && m.kind != Kind::Button && m.kind != Kind::Text) SetAttribute(m.element, "aria-label", name);
  m.name = name;
  if (state.disabled != m.disabled && (m.kind == Kind::Field || m.kind == Kind::List || m.kind == Kind::Button)) {
    m.element.set("disabled", static_cast<bool>(state.disabled));
  }
  m.disabled = state.disabled;
  if (state.invisible != m.hidden) m.element.set("hidden", static_cast<bool>(state.invisible));
  m.hidden = state.invisible;
}

// A list's element shows the list's text: its item, or, for a text typed
// that is none of them, an option of that text after them.
void WebMirror::SyncItems(Mirrored& m, const std::string& value) {
  if (value == m.value) return;
  m.value = value;
  val options = m.element["options"];
  const int items = options["length"].as<int>();
  int found = -1;
  int typed = -1;
  for (int i = 0; i < items; ++i) {
    val option = options[i];
    if (option["dataset"]["typed"].isUndefined()) {
      if (found < 0 && option["textContent"].as<std::string>() == value) found = i;
    } else {
      typed = i;
    }
  }
  if (found >= 0) {
    if (typed >= 0) options[typed].call<void>("remove");
    m.element.set("selectedIndex", found);
    return;
  }
  if (typed < 0) {
    val option = Create("option");
    SetAttribute(option, "data-typed", "");
    m.element.call<void>("append", option);
    typed = items;
  }
  options[typed].set("textContent", value);
  m.element.set("selectedIndex", typed);
}

// The window's element, relative to the mirror's, in CSS pixels: the
// controls' places are on Qt's screen, which that element shows.
QPoint WebMirror::PageOffset() const {
  const val screen = screen_.call<val>("getBoundingClientRect");
  const val mirror = container_.call<val>("getBoundingClientRect");
  return {static_cast<int>(std::lround(screen["left"].as<double>() - mirror["left"].as<double>())),
          static_cast<int>(std::lround(screen["top"].as<double>() - mirror["top"].as<double>()))};
}

QRect WebMirror::PlotPlace() const {
  const double pixelsPerTwip = ScreenPixelsPerTwip(window_);
  return {window_.mapToGlobal(QPoint(0, 0)),
          QSize(TwipsToPixels(static_cast<double>(kPlotWidth), pixelsPerTwip),
                TwipsToPixels(static_cast<double>(kPlotHeight), pixelsPerTwip))};
}

void WebMirror::Layout() {
  const QPoint offset = PageOffset();
  for (std::size_t i = 0; i < mirrored_.size(); ++i) Place(static_cast<int>(i), offset);
}

void WebMirror::Place(int index, const QPoint& offset) {
  Mirrored& m = mirrored_[static_cast<std::size_t>(index)];
  QRect place;
  if (m.kind == Kind::Plot) {
    place = PlotPlace();
  } else if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m.widget)) {
    place = iface->rect();
  }
  if (place.isNull()) return;  // not shown: its element is hidden
  const QScreen* screen = window_.screen();
  place.translate(offset - (screen != nullptr ? screen->geometry().topLeft() : QPoint()));
  if (place == m.place) return;
  m.place = place;
  val style = m.element["style"];
  style.set("left", Pixels(place.x()));
  style.set("top", Pixels(place.y()));
  style.set("width", Pixels(place.width()));
  style.set("height", Pixels(place.height()));
}

void WebMirror::HandlePageEvent(const val& event) {
  const val target = event["target"];
  const val data = target["dataset"];
  if (data.isUndefined() || data["control"].isUndefined()) return;
  const int index = std::stoi(data["control"].as<std::string>());
  if (index < 0 || static_cast<std::size_t>(index) >= mirrored_.size()) return;
  Mirrored& m = mirrored_[static_cast<std::size_t>(index)];
  if (m.widget == nullptr || m.kind == Kind::Plot) return;
  const std::string type = event["type"].as<std::string>();
  if (type == "input" || type == "change") {
    TakeInput(m, target);
  } else if (type == "click") {
    Press(m);
  } else if (type == "focusin") {
    FocusControl(m);
  } else if (type == "keydown") {
    if (event["key"].as<std::string>() != "Tab" || event["ctrlKey"].as<bool>() || event["altKey"].as<bool>() ||
        event["metaKey"].as<bool>() || event["defaultPrevented"].as<bool>()) {
      return;
    }
    if (TabAmong(event["shiftKey"].as<bool>())) event.call<void>("preventDefault");
  }
}

// What was typed or chosen in an element goes into its control as the
// control's own text, the caret and selection with it.
void WebMirror::TakeInput(Mirrored& m, const val& target) {
  if (m.kind != Kind::Field && m.kind != Kind::List) return;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m.widget);
  QAccessibleInterface* text = iface != nullptr ? EditableTextOf(*iface) : nullptr;
  if (text == nullptr) return;
  const QString value = QString::fromStdString(target["value"].as<std::string>());
  if (text->text(QAccessible::Value) != value) text->setText(QAccessible::Value, value);
  QAccessibleTextInterface* caret = text->textInterface();
  if (m.kind != Kind::Field || caret == nullptr || !target["selectionStart"].isNumber()) return;
  const int start = target["selectionStart"].as<int>();
  const int end = target["selectionEnd"].as<int>();
  if (start != end) {
    caret->setSelection(0, start, end);
  } else {
    caret->setCursorPosition(end);
  }
}

void WebMirror::Press(Mirrored& m) {
  if (m.kind != Kind::Button) return;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m.widget);
  QAccessibleActionInterface* actions = iface != nullptr ? iface->actionInterface() : nullptr;
  if (actions != nullptr && actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
    actions->doAction(QAccessibleActionInterface::pressAction());
  }
}

void WebMirror::FocusControl(Mirrored& m) {
  if (!m.focusable) return;
  const QWidget* focus = window_.focusWidget();
  if (focus != nullptr && focus->hasFocus() && OwnerOf(focus) == static_cast<int>(&m - mirrored_.data())) return;
  m.widget->setFocus(Qt::OtherFocusReason);
}

bool WebMirror::FocusInMirror() const {
  const val active = Document()["activeElement"];
  return !active.isNull() && !active.strictlyEquals(container_) && container_.call<bool>("contains", active);
}

// The window's focus, shown by its element while the page's focus is among
// the elements; a field's selection comes along, as the window selects a
// field's text when Tab reaches it.
void WebMirror::HandleWindowPress() { pressedFromMirror_ = FocusInMirror(); }

void WebMirror::FollowFocus() {
  const int index = OwnerOf(window_.focusWidget());
  const bool pressedFromMirror = std::exchange(pressedFromMirror_, false);
  if (index < 0 || !(FocusInMirror() || pressedFromMirror)) return;
  Mirrored& m = mirrored_[static_cast<std::size_t>(index)];
  if (!m.focusable) return;
  if (!Document()["activeElement"].strictlyEquals(m.element)) {
    val options = val::object();
    options.set("preventScroll", true);
    m.element.call<void>("focus", options);
  }
  if (m.kind != Kind::Field) return;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m.widget);
  QAccessibleTextInterface* text = iface != nullptr ? iface->textInterface() : nullptr;
  if (text == nullptr) return;
  int start = text->cursorPosition();
  int end = start;
  if (text->selectionCount() > 0) text->selection(0, &start, &end);
  m.element.call<void>("setSelectionRange", start, end);
}

// Tab among the elements is the window's Tab: the window moves its focus in
// its own order and the element follows. From the last control (or back
// from the first) the page's focus leaves the mirror instead, as the
// browser moves it on; false then.
bool WebMirror::TabAmong(bool backwards) {
  QWidget* focus = window_.focusWidget();
  const int index = OwnerOf(focus);
  const auto it = std::find(tabOrder_.begin(), tabOrder_.end(), index);
  if (it == tabOrder_.end()) return false;
  if (backwards ? it == tabOrder_.begin() : it + 1 == tabOrder_.end()) return false;
  QKeyEvent press(QEvent::KeyPress, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                  backwards ? Qt::ShiftModifier : Qt::NoModifier);
  QCoreApplication::sendEvent(focus, &press);
  FollowFocus();
  return true;
}

bool WebMirror::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      if (watched == &window_) {
        Layout();
        break;
      }
      [[fallthrough]];
    case QEvent::Paint:
    case QEvent::EnabledChange:
      if (const int index = OwnerOf(watched); index >= 0) {
        Sync(index);
        if (event->type() != QEvent::Paint && event->type() != QEvent::EnabledChange) Place(index, PageOffset());
      }
      break;
    case QEvent::FocusIn:
      // After the control has taken the focus (a field selects its text on
      // Tab then), not before.
      QMetaObject::invokeMethod(this, &WebMirror::FollowFocus, Qt::QueuedConnection);
      break;
    default:
      break;
  }
  return false;
}

namespace {

// Waits for the window to be shown, then mirrors it from the event loop,
// once its controls have their places.
class MirrorStarter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<Form1*>(watched);
    if (window == nullptr) return false;
    QCoreApplication::instance()->removeEventFilter(this);
    QPointer<Form1> shown(window);
    QTimer::singleShot(0, window, [shown] {
      const val container = Document().call<val>("getElementById", std::string("mirror"));
      if (shown != nullptr && !container.isNull() && WebMirror::Current() == nullptr) {
        new WebMirror(*shown, container);
      }
    });
    deleteLater();
    return false;
  }
};

}  // namespace

void StartWebMirror() {
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new MirrorStarter(app));
}

}  // namespace bandpass

// Before the program makes its window: the QCoreApplication exists, the
// window not yet.
static void StartWebMirrorWithTheApplication() { bandpass::StartWebMirror(); }
Q_COREAPP_STARTUP_FUNCTION(StartWebMirrorWithTheApplication)
