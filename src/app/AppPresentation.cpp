/*
 * Gives a presentation's label in the current language; what is neither menu bar nor dock counts
 * as background.
 */
#include "app/AppPresentation.h"

#include "base/text/ZorvLanguage.h"

namespace tessary {

std::string label(AppPresentation presentation) {
  if (presentation == AppPresentation::menuBar) return ZorvText("Menu Bar");
  if (presentation == AppPresentation::dock) return ZorvText("Dock");
  return ZorvText("Background only");
}

}  // namespace tessary
