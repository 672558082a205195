/*
 * Reads and writes the four tone curves as nested layers: a vertex, a counted vertex list, the
 * four channel blocks, then the magic ahead of them. Each reader takes the fields in exactly the
 * order its writer puts them, so the two halves of a pair must change together. Failures leave by
 * exception through every layer.
 */
#include "document/CurveFile.h"

#include <QFile>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/StreamUtils.h"

QByteArray CurvesFileMagic() { return QByteArrayLiteral("Glimmerwork Curves"); }

TCurveList DefaultCurveList() {
  // Rows grow downwards and the output is 255 minus the row: the middle vertex maps input 128 to
  // 255 - 127 = 128.
  TCurveList L(3);
  L[0].PP = {0, 255};
  L[1].PP = {128, 127};
  L[2].PP = {255, 0};
  return L;
}

TCurveSet TCurveSet::Defaults() {
  TCurveSet S;
  for (TCurveList& L : S.Lists) L = DefaultCurveList();
  return S;
}

void StreamWriteVertex(QIODevice& Stream, const TPathVertexData& Vertex) {
  StreamWritePoint(Stream, Vertex.PP);
  StreamWritePoint(Stream, Vertex.B1);
  StreamWriteBoolean(Stream, Vertex.B1Initialized);
  StreamWritePoint(Stream, Vertex.B2);
  StreamWriteBoolean(Stream, Vertex.B2Initialized);
}

TPathVertexData StreamReadVertex(QIODevice& Stream) {
  TPathVertexData V;
  V.PP = StreamReadPoint(Stream);
  V.B1 = StreamReadPoint(Stream);
  V.B1Initialized = StreamReadBoolean(Stream);
  V.B2 = StreamReadPoint(Stream);
  V.B2Initialized = StreamReadBoolean(Stream);
  return V;
}

void StreamWriteVertexList(QIODevice& Stream, const TCurveList& List) {
  StreamWriteWord(Stream, int(List.size()));
  for (const TPathVertexData& V : List) StreamWriteVertex(Stream, V);
}

void StreamReadVertexList(QIODevice& Stream, TCurveList& List) {
  // The cast turns 0xFFFF into -1, so the loop does not run instead of asking for 65535 vertices.
  const int Count = int16_t(StreamReadWord(Stream));
  // No room is reserved from the count: a vertex is added only once its bytes were read.
  for (int I = 0; I < Count; ++I) List.push_back(StreamReadVertex(Stream));
}

void WriteCurves(QIODevice& Stream, const TCurveSet& Set) {
  // With three vertices a curve this writes 1 + 4 * (1 + 2 + 3 * 14) = 181 bytes, 199 with the
  // magic.
  StreamWriteBoolean(Stream, Set.BezierMode);
  for (size_t I = 0; I < 4; ++I) {
    StreamWriteBoolean(Stream, Set.Changed[I]);
    StreamWriteVertexList(Stream, Set.Lists[I]);
  }
}

void ReadCurves(QIODevice& Stream, TCurveSet& Set) {
  Set.BezierMode = StreamReadBoolean(Stream);
  for (size_t I = 0; I < 4; ++I) {
    // The list reader appends, so without this the old vertices would stay ahead of those read.
    Set.Lists[I].clear();
    Set.Changed[I] = StreamReadBoolean(Stream);
    StreamReadVertexList(Stream, Set.Lists[I]);
  }
}

void WriteCurvesStream(QIODevice& Stream, const TCurveSet& Set) {
  StreamWriteAnsiString(Stream, CurvesFileMagic(), -1);
  WriteCurves(Stream, Set);
}

TCurveSet ReadCurvesStream(QIODevice& Stream) {
  const QByteArray Magic = CurvesFileMagic();
  if (StreamReadAnsiString(Stream, int(Magic.size())) != Magic) throw EReadError(QString());
  TCurveSet Set;
  ReadCurves(Stream, Set);
  return Set;
}

void SaveCurvesFile(const QString& FileName, const TCurveSet& Set) {
  WriteFileSafely(FileName, [&Set](QIODevice& D) { WriteCurvesStream(D, Set); });
}

TCurveSet LoadCurvesFile(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(FileName), F.errorString());
  return ReadCurvesStream(F);
}
