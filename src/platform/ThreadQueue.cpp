/*
 * Runs a loop on a dedicated thread until the destructor posts a job that sets the end flag. Jobs
 * already due run before it; later ones are discarded. The thread shares ownership of loop and
 * flag, so it can outlive the queue object.
 */
#include "platform/ThreadQueue.h"

#include <pthread.h>

#include "platform/RunLoop.h"

namespace tessary {

namespace {
constexpr std::size_t kMaxThreadNameLength = 15;
}

ThreadQueue::ThreadQueue(std::string name, Job onEnd)
    : loop_(std::make_shared<RunLoop>(SystemClock::shared(), std::thread::id())),
      thread_([loop = loop_, ended = ended_, name = std::move(name), onEnd = std::move(onEnd)] {
        pthread_setname_np(pthread_self(), name.substr(0, kMaxThreadNameLength).c_str());
        while (!*ended) {
          if (!loop->runOne()) loop->wait(1h);
        }
        loop->clear();
        if (onEnd) onEnd();
      }) {}

ThreadQueue::~ThreadQueue() {
  loop_->post([ended = ended_] { *ended = true; });
  // A job may drop the last reference, and a thread cannot join itself.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void ThreadQueue::post(Job job) { loop_->post(std::move(job)); }
void ThreadQueue::postAt(Instant due, Job job) { loop_->postAt(due, std::move(job)); }
bool ThreadQueue::isCurrent() const { return loop_->isCurrent(); }
const Clock& ThreadQueue::clock() const { return loop_->clock(); }

QueuePtr SystemScheduler::makeQueue(std::string name) {
  // Counted before the thread exists, so isQuiet() cannot overlook it.
  ++*running_;
  return std::make_shared<ThreadQueue>(std::move(name), [running = running_] { --*running; });
}

}  // namespace tessary
