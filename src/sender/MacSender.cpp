#include "sender/MacSender.h"

#include "sender/SenderSession.h"

namespace tessary {

MacSender::MacSender(const SenderServices& services, SenderOptions options)
    : session_(makeScoped<SenderSession>(services.scheduler.makeQueue("sender.video"), services,
                                         std::move(options))) {}

MacSender::~MacSender() { stop(); }

SenderCallbacks& MacSender::callbacks() { return session_->callbacks; }

Task<> MacSender::start() { return session_->start(); }

void MacSender::stop() { session_->stop(); }

void MacSender::peerServiceWithdrawn() { session_->peerServiceWithdrawn(); }

void MacSender::switchTransport(SenderTransport to, std::optional<std::string> wirelessPairingID) {
  session_->switchTransport({std::move(to), std::move(wirelessPairingID)});
}

void MacSender::requestPower(PowerAction action) { session_->requestPower(action); }

std::string MacSender::displaySizeKey(const PhoneInfo& hello) const {
  return session_->planner().displaySizeKey(hello);
}

void MacSender::setDisplaySize(DisplaySize choice, const PhoneInfo& hello) {
  session_->setDisplaySize(choice, hello);
}

std::vector<DisplaySizeOutcome> MacSender::displaySizeOutcomes(const PhoneInfo& hello) const {
  return session_->planner().displaySizeOutcomes(hello);
}

}  // namespace tessary
