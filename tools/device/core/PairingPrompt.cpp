/*
 * Keeps at most one question in `waiting_`. ask() posts it to the scope's queue, and it is cleared
 * there by the user's answer or by the end of the returned activity.
 */
#include "device/core/PairingPrompt.h"

#include "base/log/Log.h"

namespace tessary {

namespace {

class Question final : public Activity {
 public:
  explicit Question(Job onEnd) : onEnd_(std::move(onEnd)) {}
  ~Question() override { onEnd_(); }

 private:
  Job onEnd_;
};

}  // namespace

void PairingPrompt::answer(bool isAccepted) {
  if (waiting_) (*waiting_)(isAccepted);
  withdraw();
}

std::unique_ptr<Activity> PairingPrompt::ask(std::string computerName,
                                             std::function<void(bool)> onAnswer) {
  const auto answer = std::make_shared<Answer::element_type>(std::move(onAnswer));
  scope_.post([this, answer, name = std::move(computerName)] {
    if (waiting_) return (*answer)(false);
    Log::info("{} asks to pair", name);
    waiting_ = answer;
    computerName_.set(name);
  });
  return std::make_unique<Question>(scope_.hop([this, answer] {
    // The activity of a question already answered or declined may end later; comparing pointers
    // keeps it from withdrawing another computer's question.
    if (waiting_ == answer) withdraw();
  }));
}

void PairingPrompt::withdraw() {
  waiting_.reset();
  computerName_.set(std::nullopt);
}

}  // namespace tessary
