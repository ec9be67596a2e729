#include "ui/controls/LiveView.h"

#include "base/text/ZorvLanguage.h"

namespace tessary {

LiveView::LiveView() { follow(ZorvLanguage::shared()); }

void LiveView::bind(Job binding) { bindings_.emplace_back(std::move(binding))(); }

void LiveView::refresh() {
  for (const Job& binding : bindings_) binding();
}

void LiveView::bindPresence(QWidget& widget, std::function<bool()> condition) {
  bind([&widget, condition = std::move(condition)] {
    // Showing a widget that is in no stack yet would open it as a window.
    const bool isPresent = condition();
    if (!isPresent || widget.parentWidget()) widget.setVisible(isPresent);
  });
}

}  // namespace tessary
