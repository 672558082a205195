#include "files/GwvImage.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "controls/LibLang.h"
#include "pixel/Polygon24.h"
#include "platform/Arith.h"
#include "platform/BmpCodec.h"
#include "platform/Exceptions.h"

namespace {

// The bounds of the stored points: every vertex and, in a curved path, both control
// points as the file holds them (whether set or not).
TRect StoredBounds(const std::vector<TPathVertexData>& Vertices, bool Bezier) {
  TRect R{Vertices[0].PP.X, Vertices[0].PP.Y, Vertices[0].PP.X, Vertices[0].PP.Y};
  auto Add = [&R](const TPoint& P) {
    R.Left = std::min(R.Left, P.X);
    R.Top = std::min(R.Top, P.Y);
    R.Right = std::max(R.Right, P.X);
    R.Bottom = std::max(R.Bottom, P.Y);
  };
  for (const TPathVertexData& V : Vertices) {
    Add(V.PP);
    if (Bezier) {
      Add(V.B1);
      Add(V.B2);
    }
  }
  ++R.Right;
  ++R.Bottom;
  return R;
}

}  // namespace

void TGwvImage::LoadFromStream(QIODevice& Stream) {
  TPathData Path;
  if (!ReadPathStream(Stream, Path) || Path.Count() < 2) throw EReadError(LibShpMsgStreamError);
  FBezierMode = Path.BezierMode;
  FClosed = Path.Closed;
  FVertices = std::move(Path.Vertices);

  // Coordinates are within the readers' limits, so the sizes hold in an int.
  TRect B = StoredBounds(FVertices, FBezierMode);
  FPathWidth = B.Width();
  FPathHeight = B.Height();
  // The factor that fits the path into the picture's bounds (1: its own size).
  double F = 1;
  if (ThumbMode) {
    // An axis on which the path is one pixel wide puts no limit on the factor.
    const double FX = FPathWidth > 1 ? double(GwvThumbSize - 1) / (FPathWidth - 1) : 1;
    const double FY = FPathHeight > 1 ? double(GwvThumbSize - 1) / (FPathHeight - 1) : 1;
    F = std::min(FX, FY);
  } else if (int64_t(FPathWidth) * FPathHeight > MaxDecodedPixels) {
    throw EReadError(LibShpMsgStreamError);
  } else if (int64_t(FPathWidth) * FPathHeight > GwvMaxPicturePixels) {
    // Rounded, a span of (size - 1) x F pixels ends at most one pixel longer: the factor
    // is made small enough for the longest bounds it can give.
    F = std::sqrt(double(GwvMaxPicturePixels) / (double(FPathWidth) * FPathHeight));
    const auto Longest = [&F](int Size) { return int64_t(std::floor((Size - 1) * F)) + 2; };
    while (Longest(FPathWidth) * Longest(FPathHeight) > GwvMaxPicturePixels) F *= 0.999;
  }
  if (F < 1) {
    auto Scale = [F](TPoint& P) { P = {Round(P.X * F), Round(P.Y * F)}; };
    for (TPathVertexData& V : FVertices) {
      Scale(V.PP);
      if (FBezierMode) {
        Scale(V.B1);
        Scale(V.B2);
      }
    }
    B = StoredBounds(FVertices, FBezierMode);
  }

  // The points relative to the bounds: a file written by the program starts at (0, 0).
  TFloatPointArray Points;
  auto Put = [&Points, &B](const TPoint& P) { Points.push_back({double(P.X - B.Left), double(P.Y - B.Top)}); };
  const size_t N = FVertices.size();
  for (size_t I = 0; I + 1 < N; ++I) {
    Put(FVertices[I].PP);
    if (FBezierMode) {
      Put(FVertices[I].B2);
      Put(FVertices[I + 1].B1);
    }
  }
  Put(FVertices[N - 1].PP);
  if (FClosed) {
    if (FBezierMode) {
      Put(FVertices[N - 1].B2);
      Put(FVertices[0].B1);
    }
    Put(FVertices[0].PP);
  }

  Assign(nullptr);
  Transparent = false;
  SetPixelFormat(TPixelFormat::pf24bit);
  Canvas()->Brush.Color = clWhite;
  Canvas()->Brush.Style = TBrushStyle::bsSolid;
  SetSize(B.Width(), B.Height());
  Canvas()->FillRect(Rect(0, 0, B.Width(), B.Height()));
  if (FBezierMode)
    DrawBezierAA(this, Points, clBlack, 100, NoClipRect);
  else
    DrawPolylineF(this, Points, clBlack, false, true, 100, NoClipRect);
}

void TGwvImage::LoadFromFile(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(FileName));
  LoadFromStream(F);
}
