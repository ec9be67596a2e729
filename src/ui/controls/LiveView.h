#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "platform/Published.h"
#include "platform/Queue.h"

namespace tessary {

/// A view whose widgets are made once and then kept in step with the language and with whatever it
/// follows, so that the focus and assistive technology never lose their place. Main thread.
class LiveView : public QWidget {
 protected:
  LiveView();

  /// Refreshes whenever `source` announces a change.
  void follow(const auto& source) {
    subscriptions_.push_back(source.observe([this] { refresh(); }));
  }
  /// Runs `binding` now and at every refresh. It must cost little when nothing has changed.
  void bind(Job binding);
  void refresh();

  template <class Control>
  Control* titled(Control* control, std::function<std::string()> title) {
    bind([control, title = std::move(title)] { control->setTitle(title()); });
    return control;
  }

  template <class Widget>
  Widget* presentWhile(Widget* widget, std::function<bool()> condition) {
    bindPresence(*widget, std::move(condition));
    return widget;
  }

 private:
  void bindPresence(QWidget& widget, std::function<bool()> condition);

  std::vector<Job> bindings_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tessary
