// The message a later start sends to the running program: its parameters, each a full
// path or a switch, at most MaxHandOverParams of them, none cut short. A message that is
// not such a list is refused whole. Plain bytes in, a list out: no socket here.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// At most this many parameters are handed over (switches count).
constexpr int MaxHandOverParams = 20;
// The largest message a running program reads; a longer one is refused unread.
constexpr int MaxHandOverBytes = 1 << 20;
// The longest parameter accepted, in UTF-8 bytes.
constexpr int MaxHandOverParamBytes = 32768;

// A file name of the command line as a full path: a relative one is taken in CurrentDir
// as it is written (a name beginning with ':' is a file like any other, never one of the
// program's built-in resources).
QString AbsoluteFileArgument(const QString& Name, const QString& CurrentDir);

// The parameters a later start sends: the first MaxHandOverParams non-empty arguments,
// file names made absolute against CurrentDir (the running program has its own current
// folder).
QStringList HandOverParams(const QStringList& Args, const QString& CurrentDir);
// The file names of Args that HandOverParams leaves out (those past its limit; the
// switches there are not files and are not counted).
int HandOverLeftOut(const QStringList& Args);
// The message for Params (which HandOverParams made) with the number of files left out
// (written only when there are some), and its reading: false, with Params and LeftOut
// untouched, for anything that is not a well-formed list of absolute paths and switches
// within the limits.
QByteArray EncodeHandOver(const QStringList& Params, int LeftOut = 0);
bool DecodeHandOver(const QByteArray& Message, QStringList& Params, int* LeftOut = nullptr);

// Reads one message as its bytes arrive, in pieces of any size, keeping never more than
// the message's own length: the length is checked as soon as it is known, and bytes past
// the message are never read, so the pieces never change the answer.
class THandOverReader {
 public:
  enum class TState { tsMore, tsRefused, tsComplete };
  // Takes the next bytes; once the state is not tsMore, later bytes change nothing.
  TState Feed(QByteArrayView Bytes);
  TState State() const { return FState; }
  // The parameters of a complete message.
  const QStringList& Params() const { return FParams; }
  // The number of files the later start left out of the list.
  int LeftOut() const { return FLeftOut; }

 private:
  QByteArray FBuffer;
  qsizetype FTotal = -1;  // the whole message's size once its length was read
  TState FState = TState::tsMore;
  QStringList FParams;
  int FLeftOut = 0;
};
