/*
 * Keeps one row for each device id and reuses it from refresh to refresh. The rows take the first
 * places in the layout, in the controller's order, with the placeholder, the selection bar and the
 * stretch after them.
 */
#include "ui/window/DeviceList.h"

#include "base/text/ZorvLanguage.h"
#include "ui/controls/Stack.h"
#include "ui/controls/StyledButton.h"
#include "ui/controls/TextLabel.h"

namespace tessary {

DeviceList::DeviceList(SenderController& controller, DeviceSelection& selection)
    : controller_(controller), selection_(selection), stack_(vStack(12, {})) {
  follow(selection);
  setLayout(stack_);
  // Bound before the placeholder, whose condition reads the rows_ that this fills.
  bind([this] { updateRows(); });
  stack_->addWidget(presentWhile(makePlaceholder(), [this] { return rows_.empty(); }));
  stack_->addLayout(makeSelectionBar());
  stack_->addStretch(1);
}

QWidget* DeviceList::makePlaceholder() {
  auto* text = titled(new TextLabel(TextStyle::body, Ink::secondary), [] {
    return QV("正在寻找你的设备，请在接收端打开Tessary。",
              "Looking for devices. Open Tessary on your receiver.");
  });
  text->setAlignment(Qt::AlignCenter);
  text->setMinimumHeight(160);
  return boxed(vStack(0, {text}, padding(20)));
}

QLayout* DeviceList::makeSelectionBar() {
  auto* count = titled(new TextLabel(TextStyle::callout, Ink::secondary), [this] {
    return QV("已选择 {} 台设备", "{} devices selected",
              std::to_string(selection_.selectedIDs().size()));
  });
  auto* clear = titled(new BorderedButton(ControlSize::regular, [this] { selection_.clear(); }),
                       [] { return QV("取消选择", "Clear selection"); });
  bind([=, this] { clear->setEnabled(!selection_.selectedIDs().empty()); });
  return hStack(kDefaultSpacing, {filling(count), clear});
}

void DeviceList::updateRows() {
  auto previous = std::exchange(rows_, {});
  bool hasMoved = false;
  for (const DeviceEntry& entry : controller_.devices().deviceEntries()) {
    const int index = static_cast<int>(rows_.size());
    // If an id comes twice, the first entry keeps the row.
    if (rows_.contains(entry.id)) continue;
    const auto kept = previous.extract(entry.id);
    DeviceRow* row = kept ? kept.mapped() : new DeviceRow(entry, controller_, selection_);
    rows_[entry.id] = row;
    row->setEntry(entry);
    // A new row has index -1 and so is always inserted. When A, B, C becomes C, A, B, only C
    // moves; A and B are then already in place.
    if (stack_->indexOf(row) == index) continue;
    stack_->removeWidget(row);
    stack_->insertWidget(index, row);
    hasMoved = true;
  }
  for (const auto& [id, row] : previous) {
    stack_->removeWidget(row);
    // Deletion waits for the event loop, and until then a row outside the layout would still be
    // painted.
    row->hide();
    row->deleteLater();  // Its own button may be what removed it.
  }
  // Qt's tab order does not follow places in a layout.
  if (hasMoved) orderTabStops(*window());
}

}  // namespace tessary
