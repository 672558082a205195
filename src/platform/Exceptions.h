// Exceptions raised by readers, writers and other routines that fail; the command level
// catches them and shows the message in the program's message dialog.
#pragma once

#include <QString>
#include <stdexcept>

// Base of the program's exceptions: carries a user-facing message.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const QString& Message) : std::runtime_error(Message.toStdString()), FMessage(Message) {}
  const QString& Message() const { return FMessage; }

 private:
  QString FMessage;
};

// A file or stream that cannot be read or written, or whose content is damaged. When the
// system refused, Cause holds its own words for why ("No space left on device").
class EStreamError : public Exception {
 public:
  using Exception::Exception;
  EStreamError(const QString& Message, const QString& Cause) : Exception(Message), FCause(Cause) {}
  const QString& Cause() const { return FCause; }

 private:
  QString FCause;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
// A file that cannot be created (or its temporary copy not put in its place).
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
// Text followed, on a line of its own, by the cause an exception carries, if any.
inline QString WithCause(const QString& Text, const std::exception& E) {
  const auto* S = dynamic_cast<const EStreamError*>(&E);
  return S && !S->Cause().isEmpty() ? Text + u'\n' + S->Cause() : Text;
}

// Image data that a codec cannot decode.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};
// The user stopped a long operation.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};
