#include "links/OwnedConnection.h"

#include "platform/Await.h"

namespace tessary {

namespace {

template <class T>
void fail(const Completion<T>& done, std::error_code error) {
  done.fail(std::make_exception_ptr(std::system_error(error)));
}

}  // namespace

void OwnedConnection::cancel() {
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

Task<Bytes> OwnedConnection::receive(std::size_t minimum, std::size_t maximum) {
  co_return co_await awaitCallback<Bytes>([&](Completion<Bytes> done) {
    connection_->receive(minimum, maximum, [done, minimum](Bytes bytes, std::error_code error) {
      if (error && bytes.size() < minimum) return fail(done, error);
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
