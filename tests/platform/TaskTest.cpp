/*
 * Checks tasks, timers and scopes on two kinds of scheduler. The manual one moves its clock only
 * when told, which lets the tests check times to the nanosecond. The threaded one is for work that
 * crosses queues. The scope tests follow an object that notes in its destructor whether it runs on
 * its own queue.
 */
#include <gmock/gmock.h>

#include "platform/Scope.h"
#include "support/Schedulers.h"

namespace tessary {
namespace {

using testing::ElementsAre;

Task<int> answerAfter(Duration delay) {
  co_await sleepFor(delay);
  co_return 42;
}

TEST(Task, SleepsOnTheQueuesClock) {
  ManualScheduler scheduler;
  const auto task = scheduler.start(answerAfter(30s));
  // One nanosecond short of the delay the task must still be waiting.
  scheduler.advance(30s - 1ns);
  EXPECT_FALSE(task.isDone());
  scheduler.advance(1ns);
  EXPECT_EQ(task.get(), 42);
}

TEST(Task, CancellationReachesASleepOnAnotherQueueAtAnyMoment) {
  ThreadedScheduler scheduler;
  for (int round = 0; round < 200; ++round) {
    auto task = scheduler.start(runOn(scheduler.makeQueue("other"), answerAfter(1h)));
    // Even rounds cancel right after the start, while the task may still be on its way to the
    // other queue. Odd rounds first let it get as far as it can.
    if (round % 2 == 1) scheduler.runUntilIdle();
    task.cancel();
    ASSERT_TRUE(scheduler.runUntil([&] { return task.isDone(); }));
    EXPECT_THROW(task.get(), CancellationError);
  }
  EXPECT_TRUE(scheduler.drain());
}

TEST(Task, AFunctionRunsOnTheOtherQueueAndItsResultOrErrorComesBack) {
  ThreadedScheduler scheduler;
  const QueuePtr other = scheduler.makeQueue("other");
  EXPECT_TRUE(scheduler.await(runOn(other, [&] { return other->isCurrent(); })));
  EXPECT_THROW(scheduler.await(runOn(other, [] { throw std::range_error(""); })), std::range_error);
}

Task<int> awaitInteger(std::function<void(Completion<int>)> begin) {
  co_return co_await awaitCallback<int>(std::move(begin));
}

TEST(Task, TheFirstAnswerCountsAndADroppedCompletionCancels) {
  ManualScheduler scheduler;
  // The second answer comes after the task has its result and must change nothing.
  EXPECT_EQ(scheduler.await(awaitInteger([](auto done) { done(1), done(2); })), 1);
  // The callback drops its completion without answering. That has to end the wait, or the task
  // would hang for ever.
  EXPECT_THROW(scheduler.await(awaitInteger([](auto) {})), CancellationError);
}

TEST(Timer, RepeatsOnItsGridUntilItCancelsItself) {
  ManualScheduler scheduler;
  const Instant start = scheduler.clock().now();
  std::vector<Duration> ticks;
  // Declared before it is set, so that the callback can cancel the timer from inside.
  Timer timer;
  // The first tick comes after 2 s and the others at steps of 10 s. The minute would have room for
  // 32 s and more, so three ticks prove the cancellation.
  timer = Timer::every(scheduler.mainQueue(), 2s, 10s, [&] {
    ticks.push_back(scheduler.clock().now() - start);
    if (ticks.size() == 3) timer.cancel();
  });
  scheduler.advance(1min);
  EXPECT_THAT(ticks, ElementsAre(2s, 12s, 22s));
}

TEST(Timer, AReplacedTimerNeverFires) {
  ManualScheduler scheduler;
  std::vector<int> fired;
  Timer timer = Timer::after(scheduler.mainQueue(), 1s, [&] { fired.push_back(1); });
  // The assignment drops the first timer before its second is up.
  timer = Timer::after(scheduler.mainQueue(), 2s, [&] { fired.push_back(2); });
  scheduler.advance(5s);
  EXPECT_THAT(fired, ElementsAre(2));
  EXPECT_FALSE(timer.isActive());
}

struct Resident {
  Scope scope;
  std::atomic<bool>& destroyedAtHome;

  Resident(Scope home, std::atomic<bool>& flag) : scope(std::move(home)), destroyedAtHome(flag) {}
  // Members outlive the destructor's body, so the scope can still be asked for its queue here.
  ~Resident() { destroyedAtHome = scope.queue()->isCurrent(); }
};

TEST(Scope, AnObjectIsDestroyedOnItsQueueWhichThenEnds) {
  ThreadedScheduler scheduler;
  std::atomic<bool> destroyedAtHome = false;
  auto resident = makeScoped<Resident>(scheduler.makeQueue("home"), destroyedAtHome);
  const std::weak_ptr<Resident> observer = resident;
  // This job is due in an hour and must not hold up the end of the object or its queue.
  resident->scope.postAfter(1h, [] {});
  // The last reference goes away outside the home queue, yet the destructor has to run on it.
  resident.reset();
  EXPECT_TRUE(scheduler.drain());
  EXPECT_TRUE(destroyedAtHome);
}

TEST(Scope, ATaskKeepsItsOwnerAliveButAPostedJobDoesNot) {
  ManualScheduler scheduler;
  std::atomic<bool> destroyed = false;
  auto resident = makeScoped<Resident>(scheduler.mainQueue(), destroyed);
  // The task ends after 1 s and holds the object until then, so the job due at 2 s finds its owner
  // gone.
  resident->scope.spawn(sleepFor(1s));
  resident->scope.postAfter(2s, [] { FAIL() << "ran after its owner was gone"; });
  resident.reset();
  scheduler.advance(999ms);
  EXPECT_FALSE(destroyed);
  scheduler.advance(5s);
  EXPECT_TRUE(destroyed);
}

TEST(Scope, StoppingItCancelsItsTasksAndSilencesItsJobs) {
  ManualScheduler scheduler;
  std::atomic<bool> destroyed = false;
  const auto resident = makeScoped<Resident>(scheduler.mainQueue(), destroyed);
  std::stop_source stop;
  const Scope scope = resident->scope.until(stop.get_token());
  const auto task = scheduler.start(scope.run(answerAfter(1h)));
  scheduler.runUntilIdle();
  // The job is queued before the stop but has had no chance to run. The resident lives on to the
  // end of the test, so only the stop can silence the job.
  scope.post([] { FAIL() << "ran after the stop"; });
  stop.request_stop();
  scheduler.runUntilIdle();
  EXPECT_THROW(task.get(), CancellationError);
}

}  // namespace
}  // namespace tessary
