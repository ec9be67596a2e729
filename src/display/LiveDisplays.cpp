#include "display/LiveDisplays.h"

#include <map>

namespace tessary {

void LiveDisplays::add(const Member& member) {
  const std::scoped_lock lock(mutex_);
  std::erase_if(live_, [&](const auto& known) {
    return known.expired() || (!known.owner_before(member) && !member.owner_before(known));
  });
  live_.push_back(member);
}

std::vector<LiveDisplays::Member> LiveDisplays::fromUnit(std::uint32_t unit, Displays& displays) {
  std::unique_lock lock(mutex_);
  const auto candidates = live_;
  lock.unlock();

  std::multimap<std::uint32_t, Member> byUnit;
  for (const auto& candidate : candidates) {
    const Member member = candidate.lock();
    const auto id = member ? member->displayID() : std::nullopt;
    const auto number = id ? displays.unitNumber(*id) : std::nullopt;
    if (number >= unit) byUnit.emplace(*number, member);
  }
  std::vector<Member> members;
  members.reserve(byUnit.size());
  for (const auto& entry : byUnit) members.push_back(entry.second);
  return members;
}

}  // namespace tessary
