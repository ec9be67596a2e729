/*
 * Shows the language options beside a globe and writes the chosen code to the shared ZorvLanguage.
 * The names are listed in the order of its options, so an index from the picker leads straight
 * back to a code.
 */
#include "ui/window/LanguagePicker.h"

#include "base/text/ZorvLanguage.h"
#include "ui/controls/Picker.h"
#include "ui/controls/Stack.h"
#include "ui/controls/Symbol.h"

namespace tessary {

LanguagePicker::LanguagePicker(int width) {
  auto* picker = new Picker([](std::size_t index) {
    ZorvLanguage::shared().setSelection(std::string(ZorvLanguage::options.at(index).code));
  });
  picker->setObjectName("zorvLanguagePicker");
  bind([picker] {
    std::vector<std::string> names;
    std::size_t selected = 0;
    for (const auto& [code, name] : ZorvLanguage::options) {
      // The count of names so far is this option's index. If no code matches, the first option
      // stays selected.
      if (code == ZorvLanguage::shared().selection()) selected = names.size();
      names.push_back(code == "system" ? QV("跟随系统", "Follow System") : std::string(name));
    }
    picker->display(title(), names, selected);
  });
  setLayout(hStack(6, {new SymbolView("globe", 18, Ink::secondary), filling(picker)}));
  setFixedWidth(width);
}

std::string LanguagePicker::title() { return QV("语言", "Language"); }

}  // namespace tessary
