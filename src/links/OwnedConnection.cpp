#include "links/OwnedConnection.h"

#include "platform/Await.h"

namespace tessary {

namespace {

template <class T>
void fail(const Completion<T>& done, std::error_code error) {
  done.fail(std::make_exception_ptr(std::system_error(error)));
}

}  // namespace

OwnedConnection::~OwnedConnection() {
  if (connection_) connection_->cancel();
}

Task<> OwnedConnection::start(QueuePtr queue) {
  co_await awaitCallback([&](Completion<> done) {
    connection_->setStateHandler([done](Connection::State state, std::error_code error) {
      using enum Connection::State;
      if (state == ready) done();
      if (state == waiting || state == failed) fail(done, error);
    });
    connection_->start(queue);
  });
  connection_->setStateHandler({});
}

Task<> OwnedConnection::send(Bytes bytes) {
  co_await awaitCallback([&](Completion<> done) {
    connection_->send(std::move(bytes),
                      [done](std::error_code error) { error ? fail(done, error) : done(); });
  });
}

Task<std::optional<Bytes>> OwnedConnection::receiveExactly(std::size_t count) {
  using Result = std::optional<Bytes>;
  co_return co_await awaitCallback<Result>([&](Completion<Result> done) {
    connection_->receive(count, count, [done, count](Bytes bytes, std::error_code error) {
      if (bytes.size() == count) return done(std::move(bytes));
      error ? fail(done, error) : done(std::nullopt);
    });
  });
}

}  // namespace tessary
