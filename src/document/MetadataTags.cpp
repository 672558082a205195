/*
 * Converts a comment between text and zero-terminated local 8-bit bytes in the tag list, and keeps
 * the document's plain comment in step with it. Once the image has tags, reading uses them alone,
 * while writing sets both.
 */
#include "document/MetadataTags.h"

#include "document/MyGraphic.h"

bool MetadataNotEmpty(const TMetadata& M) { return !M.empty(); }

int IndexOfModel(const TMetadata& M, int Model) {
  for (size_t i = 0; i < M.size(); ++i)
    if (M[i].Model == Model) return static_cast<int>(i);
  return -1;
}

bool HasModel(const TMetadata& M, int Model) { return IndexOfModel(M, Model) >= 0; }

QString GetMetadataComment(const TMetadata& M) {
  const int i = IndexOfModel(M, mdComments);
  if (i < 0) return QString();
  const TFreeTagData& D = M[i].Data;
  size_t Len = D.size();
  // Drops a single closing zero; a value stored without one is read whole.
  if (Len > 0 && D[Len - 1] == 0) --Len;
  return QString::fromLocal8Bit(reinterpret_cast<const char*>(D.data()), static_cast<qsizetype>(Len));
}

int SetMetadataComment(TMetadata& M, const QString& Text) {
  const QByteArray Bytes = Text.toLocal8Bit();
  TFreeTagData D(Bytes.begin(), Bytes.end());
  D.push_back(0);
  const int i = IndexOfModel(M, mdComments);
  if (i >= 0) {
    // Taken before D is moved from; "abc" gives 4, the closing zero included.
    M[i].Count = static_cast<uint32_t>(D.size());
    M[i].Data = std::move(D);
    return i;
  }
  TFreeTag T;
  T.Model = mdComments;
  T.Key = QByteArrayLiteral("Comment");
  T.Format = mtAscii;
  T.Count = static_cast<uint32_t>(D.size());
  T.Data = std::move(D);
  M.push_back(std::move(T));
  return -1;
}

QString DocumentComment(const TMyImageLayered* Image) {
  if (!Image) return QString();
  // Tags with no comment among them give an empty string, even if the plain comment is set.
  return MetadataNotEmpty(Image->Metadata) ? GetMetadataComment(Image->Metadata) : Image->Comment;
}

void SetDocumentComment(TMyImageLayered* Image, const QString& Text) {
  if (!Image) return;
  Image->Comment = Text;
  if (MetadataNotEmpty(Image->Metadata)) SetMetadataComment(Image->Metadata, Text);
}

TMetadata DocumentMetadata(const TMyImageLayered* Image) {
  if (!Image) return {};
  TMetadata M = Image->Metadata;
  const QString Comment = DocumentComment(Image);
  // True only for an image without tags: its plain comment becomes the copy's one tag, and the
  // image stays unchanged.
  if (!Comment.isEmpty() && GetMetadataComment(M) != Comment) SetMetadataComment(M, Comment);
  return M;
}
