/*
 * Turns a connection's callbacks into steps that a task can await, each ending in a result or a
 * thrown error.
 */
#include "links/OwnedConnection.h"

#include "platform/Await.h"

namespace tessary {

void OwnedConnection::cancel() {
  // Null once handOn() has moved the connection out, so the destructor then leaves it running.
  if (connection_) connection_->cancel();
}

Task<> OwnedConnection::start(QueuePtr queue) {
  co_await awaitCallback([&](Completion<> done) {
    connection_->setStateHandler([done](Connection::State state, std::error_code error) {
      using enum Connection::State;
      if (state == ready) done();
      // Waiting counts as failure too, so start() does not sit out a network that is down.
      if (state == waiting || state == failed) done.fail(error);
    });
    connection_->start(queue);
  });
  connection_->setStateHandler({});
}

Task<> OwnedConnection::send(Bytes bytes) {
  co_await awaitCallback([&](Completion<> done) {
    connection_->send(std::move(bytes),
                      [done](std::error_code error) { error ? done.fail(error) : done(); });
  });
}

Task<Bytes> OwnedConnection::receive(std::size_t minimum, std::size_t maximum) {
  co_return co_await awaitCallback<Bytes>([&](Completion<Bytes> done) {
    connection_->receive(minimum, maximum, [done, minimum](Bytes bytes, std::error_code error) {
      // An error that comes with enough bytes is dropped: with a minimum of 4, five bytes and an
      // error give five bytes.
      if (error && bytes.size() < minimum) return done.fail(error);
      done(std::move(bytes));
    });
  });
}

Task<std::optional<Bytes>> OwnedConnection::receiveExactly(std::size_t count) {
  Bytes bytes = co_await receive(count, count);
  if (bytes.size() < count) co_return std::nullopt;
  co_return std::move(bytes);
}

}  // namespace tessary
