// The values a document keeps beside its layers: its comment, which lives in its tags
// when it keeps any, and what a document made from another one takes over.
#include <gtest/gtest.h>

#include "document/MetadataTags.h"
#include "document/MyGraphic.h"

namespace {

// Count is in values and Data in bytes: one 16-bit value takes the two bytes 1, 0.
TFreeTag ExifTag(uint16_t Id) {
  TFreeTag T;
  T.Model = mdExifMain;
  T.Key = QByteArrayLiteral("Tag");
  T.Id = Id;
  T.Format = mtShort;
  T.Count = 1;
  T.Data = {1, 0};
  return T;
}

TEST(CommentTag, ReadsWithoutItsZeroAndReplacesTheFirstCommentInPlace) {
  TMetadata M{ExifTag(274)};
  EXPECT_TRUE(GetMetadataComment(M).isEmpty());
  // The return value tells the two outcomes apart: -1 when a tag was appended, otherwise the index
  // of the tag that was replaced, as the 1 below shows.
  EXPECT_EQ(SetMetadataComment(M, QStringLiteral("first")), -1) << "no comment yet: one is appended";
  ASSERT_EQ(M.size(), 2u);
  EXPECT_EQ(M[1].Model, mdComments);
  EXPECT_EQ(M[1].Key, QByteArrayLiteral("Comment"));
  EXPECT_EQ(M[1].Format, mtAscii);
  EXPECT_EQ(M[1].Count, 6u) << "five letters and the zero";
  EXPECT_EQ(M[1].Data.back(), 0);
  EXPECT_EQ(GetMetadataComment(M), QStringLiteral("first"));
  EXPECT_EQ(SetMetadataComment(M, QStringLiteral("ab")), 1);
  ASSERT_EQ(M.size(), 2u);
  // Two letters and the zero. Count must shrink with the text, or the old length of 6 would reach
  // past the new data.
  EXPECT_EQ(M[1].Count, 3u);
  EXPECT_EQ(GetMetadataComment(M), QStringLiteral("ab"));
  EXPECT_EQ(IndexOfModel(M, mdComments), 1);
  EXPECT_TRUE(HasModel(M, mdExifMain));
  EXPECT_FALSE(HasModel(M, mdIptc));
}

TEST(DocumentMetadataTest, CarriesTheDocumentsCommentInItsCommentTag) {
  struct Case {
    const char* Name;
    bool Tagged;
    QString PlainComment;
    QString TagComment;
    // What the comment tag of the result holds, and how many tags it has.
    QString Want;
    // A plain comment adds a tag only where the document has none: "hello" gives 1, while
    // "ignored" beside an Exif tag leaves the count at 1.
    size_t WantTags;
  };
  const std::vector<Case> Cases = {
      {"no tags, no comment", false, {}, {}, {}, 0},
      {"no tags, a plain comment", false, QStringLiteral("hello"), {}, QStringLiteral("hello"), 1},
      {"tags without comment", true, QStringLiteral("ignored"), {}, {}, 1},
      {"tags with a comment", true, QStringLiteral("stale"), QStringLiteral("tag"), QStringLiteral("tag"), 2},
  };
  for (const Case& C : Cases) {
    TMyImageLayered Doc;
    Doc.Comment = C.PlainComment;
    if (C.Tagged) Doc.Metadata.push_back(ExifTag(274));
    if (!C.TagComment.isEmpty()) SetMetadataComment(Doc.Metadata, C.TagComment);
    // Taken before the call, so that a comment tag added to the document itself, not just to the
    // returned list, would show.
    const TMetadata Before = Doc.Metadata;
    const TMetadata M = DocumentMetadata(&Doc);
    EXPECT_EQ(GetMetadataComment(M), C.Want) << C.Name;
    EXPECT_EQ(M.size(), C.WantTags) << C.Name;
    EXPECT_EQ(Doc.Metadata, Before) << C.Name << ": the document's own tags stay as they are";
  }
  EXPECT_TRUE(DocumentMetadata(nullptr).empty());
}

TEST(DocumentValues, ADocumentMadeFromAnotherTakesItsResolutionCommentAndTags) {
  TMyImageLayered Source;
  // Both resolutions are exact binary fractions and differ from each other, so plain equality
  // holds and swapped axes would be noticed.
  Source.ResolutionX = 300.125;
  Source.ResolutionY = 150.5;
  Source.Metadata.push_back(ExifTag(274));
  // The document has a tag by now, so the note has to show up in the plain field as well as
  // through DocumentComment.
  SetDocumentComment(&Source, QStringLiteral("note"));
  TMyImageLayered Copy;
  Copy.AddBackground(4, 4, clWhite, QStringLiteral("#0"));
  Copy.AssignDocumentValues(Source);
  EXPECT_EQ(Copy.ResolutionX, 300.125);
  EXPECT_EQ(Copy.ResolutionY, 150.5);
  EXPECT_EQ(Copy.Comment, QStringLiteral("note"));
  EXPECT_EQ(Copy.Metadata, Source.Metadata);
  EXPECT_EQ(DocumentComment(&Copy), QStringLiteral("note"));
  EXPECT_EQ(Copy.Layers()->Count(), 1) << "the layers are not part of it";
  // Assigning a document to itself must keep its tags; clearing the target before copying would
  // lose them.
  Copy.AssignDocumentValues(Copy);
  EXPECT_EQ(Copy.Metadata, Source.Metadata);
}

}  // namespace
