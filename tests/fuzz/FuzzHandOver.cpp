// The message a later start sends to the running program, read as the running program
// reads it: in pieces of the sizes the input chooses. A list taken is written again and
// must read back the same; the parameters a later start would send for the input's
// words are full paths or switches, at most twenty, and are always taken.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "shell/HandOverMessage.h"

GW_FUZZ_INIT

namespace {

void Check(bool Holds, const char* What) {
  if (Holds) return;
  std::fprintf(stderr, "hand-over: %s\n", What);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  // The first byte chooses the size of the pieces; the rest is the message.
  const qsizetype Piece = 1 + Data[0] % 64;
  const QByteArray Message(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));

  THandOverReader Reader;
  for (qsizetype At = 0; At < Message.size() && Reader.State() == THandOverReader::TState::tsMore; At += Piece)
    Reader.Feed(QByteArrayView(Message).sliced(At, std::min(Piece, Message.size() - At)));
  // Read in pieces or whole, the same answer: the message is its declared length.
  const uint32_t Declared = Message.size() >= 4 ? FuzzBE32(Data + 1) : 0;
  QStringList Whole;
  if (Message.size() < 4) {
    Check(Reader.State() == THandOverReader::TState::tsMore, "a length not yet read is answered");
  } else if (Declared > uint32_t(MaxHandOverBytes) || Declared < 9) {
    Check(Reader.State() == THandOverReader::TState::tsRefused, "a length out of bounds is taken");
  } else if (Message.size() < qsizetype(Declared) + 4) {
    Check(Reader.State() == THandOverReader::TState::tsMore, "a message not yet whole is answered");
  } else {
    const bool Decoded = DecodeHandOver(Message.left(qsizetype(Declared) + 4), Whole);
    Check((Reader.State() == THandOverReader::TState::tsComplete) == Decoded, "pieces and whole disagree");
    if (Decoded) Check(Reader.Params() == Whole, "pieces and whole read other lists");
  }
  if (Reader.State() == THandOverReader::TState::tsComplete) {
    Check(Whole.size() <= MaxHandOverParams, "more than twenty parameters");
    QStringList Again;
    Check(DecodeHandOver(EncodeHandOver(Whole), Again) && Again == Whole, "a list read does not read back");
    for (const QString& P : Whole) Check(P.startsWith(u'-') || P.startsWith(u'/'), "neither switch nor full path");
  }

  // The same bytes as a later start's command line: words split at newlines.
  QStringList Args = QString::fromUtf8(Message).split(u'\n');
  const QStringList Params = HandOverParams(Args, QStringLiteral("/current/folder"));
  Check(Params.size() <= MaxHandOverParams, "a later start sends more than twenty");
  for (const QString& P : Params) Check(P.startsWith(u'-') || P.startsWith(u'/'), "a name is sent as it was");
  QStringList Sent;
  bool Fits = true;
  for (const QString& P : Params)
    Fits = Fits && !P.contains(QChar(0)) && P.toUtf8().size() <= MaxHandOverParamBytes;
  if (Fits) Check(DecodeHandOver(EncodeHandOver(Params), Sent) && Sent == Params, "a later start's list is refused");
  return 0;
}
