/*
 * Builds the matrices that carry source pixels to their destination and back, for affine maps and
 * for maps onto four free corners. Points are row vectors, so translation sits in the bottom row
 * and a factor on the right acts later. Changing a matrix or a corner only clears FTransformValid;
 * Prepare then rebuilds what is derived, including the inverse and FSingular, and must have run
 * before those are read. Bounds and vertices are worked out on request from the source rectangle
 * or the corners.
 */
#include "pixel/TransformData.h"

#include <algorithm>
#include <cmath>

#include "platform/Arith.h"

TFloatMatrix IdentityMatrix() {
  TFloatMatrix M{};
  M[0][0] = M[1][1] = M[2][2] = 1;
  return M;
}

TFloatMatrix MultiplyMatrix(const TFloatMatrix& A, const TFloatMatrix& B) {
  TFloatMatrix R{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) R[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
  // The product is built in a separate matrix, so a caller may assign it to one of the factors, as
  // Compose does.
  return R;
}

bool InvertMatrix(const TFloatMatrix& M, TFloatMatrix& Inverse) {
  const double Det = M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
                     M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                     M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
  // The determinant never exceeds the product of the row lengths; measured against
  // that product, a reduction to a thousandth is as regular as the identity, while a
  // flattened matrix leaves only rounding noise.
  auto RowLength = [&M](int i) { return std::sqrt(M[i][0] * M[i][0] + M[i][1] * M[i][1] + M[i][2] * M[i][2]); };
  const double Bound = RowLength(0) * RowLength(1) * RowLength(2);
  // Written as a negated "greater than" so that a NaN determinant and a zero row (0 > 0) both
  // count as singular. The caller then gets the identity together with false.
  if (!(std::fabs(Det) > Bound * 1e-12)) {
    Inverse = IdentityMatrix();
    return false;
  }
  // Each entry is a cofactor of the transposed position divided by Det. M is read until the last
  // line, so Inverse must be a different matrix.
  Inverse[0][0] = (M[1][1] * M[2][2] - M[1][2] * M[2][1]) / Det;
  Inverse[0][1] = -(M[0][1] * M[2][2] - M[0][2] * M[2][1]) / Det;
  Inverse[0][2] = (M[0][1] * M[1][2] - M[0][2] * M[1][1]) / Det;
  Inverse[1][0] = -(M[1][0] * M[2][2] - M[1][2] * M[2][0]) / Det;
  Inverse[1][1] = (M[0][0] * M[2][2] - M[0][2] * M[2][0]) / Det;
  Inverse[1][2] = -(M[0][0] * M[1][2] - M[0][2] * M[1][0]) / Det;
  Inverse[2][0] = (M[1][0] * M[2][1] - M[1][1] * M[2][0]) / Det;
  Inverse[2][1] = -(M[0][0] * M[2][1] - M[0][1] * M[2][0]) / Det;
  Inverse[2][2] = (M[0][0] * M[1][1] - M[0][1] * M[1][0]) / Det;
  return true;
}

// ---------------------------------------------------------------------------
// TTransformation

void TTransformation::GoToOrigin() {
  // Bounds are whole pixels, so an affine map keeps its fraction: a left edge at 2.4 moves by -2
  // to 0.4.
  const TRect B = GetBounds();
  Translate(-B.Left, -B.Top);
}

bool TTransformation::ScaleOnly() {
  TRectVertices V;
  GetVertices(V);
  // Vertices run top-left, top-right, bottom-right, bottom-left. They are compared after rounding,
  // so a slant of less than a pixel can pass.
  return V[0].Y == V[1].Y && V[3].Y == V[2].Y && V[0].X == V[3].X && V[1].X == V[2].X;
}

bool TTransformation::TanslateOnly() {
  if (!ScaleOnly()) return false;
  const TRect B = GetBounds();
  // A fractional shift can fail this test: ten pixels moved by 0.5 cover 0.5 to 9.5, whose affine
  // bounds are 11 wide.
  return B.Width() == FSrcRect.Width() && B.Height() == FSrcRect.Height();
}

// ---------------------------------------------------------------------------
// TAffineTransformation

TAffineTransformation::TAffineTransformation() : Matrix(IdentityMatrix()) {}

void TAffineTransformation::Clear() {
  Matrix = IdentityMatrix();
  FTransformValid = false;
}

void TAffineTransformation::Assign(const TTransformation* NewT) {
  const auto* A = dynamic_cast<const TAffineTransformation*>(NewT);
  // A transformation of another kind is ignored and leaves this one unchanged. The source
  // rectangle is not copied either.
  if (!A) return;
  Matrix = A->Matrix;
  FTransformValid = false;
}

void TAffineTransformation::Prepare() {
  if (FTransformValid) return;
  // For a singular matrix FInvMatrix is the identity, so FSingular has to be consulted before the
  // inverse is used.
  FSingular = !InvertMatrix(Matrix, FInvMatrix);
  FTransformValid = true;
}

void TAffineTransformation::Compose(const TFloatMatrix& E) {
  // E goes on the right and so acts after everything composed before. Scale by 2 then move by 10
  // takes x = 3 to 16; the other order gives 26.
  Matrix = MultiplyMatrix(Matrix, E);
  FTransformValid = false;
}

void TAffineTransformation::TranslateF(double Dx, double Dy) {
  TFloatMatrix E = IdentityMatrix();
  E[2][0] = Dx;
  E[2][1] = Dy;
  Compose(E);
}

void TAffineTransformation::Scale(double Sx, double Sy) {
  TFloatMatrix E = IdentityMatrix();
  E[0][0] = Sx;
  E[1][1] = Sy;
  Compose(E);
}

void TAffineTransformation::Skew(double Fx, double Fy) {
  TFloatMatrix E = IdentityMatrix();
  // Fx adds a multiple of y to x, and Fy a multiple of x to y.
  E[1][0] = Fx;
  E[0][1] = Fy;
  Compose(E);
}

void TAffineTransformation::Rotate(double Cx, double Cy, double Alpha) {
  // Degrees to radians. With y pointing down, a positive angle turns counterclockwise on the
  // screen: 90 takes (1, 0) to (0, -1).
  const double A = Alpha * 0.017453292519943295;
  const bool Centred = Cx != 0 || Cy != 0;
  // The centre is moved to the origin, where the rotation acts, and moved back afterwards; a
  // centre already at the origin needs neither step.
  if (Centred) TranslateF(-Cx, -Cy);
  TFloatMatrix E = IdentityMatrix();
  E[0][0] = std::cos(A);
  E[0][1] = -std::sin(A);
  E[1][0] = std::sin(A);
  E[1][1] = std::cos(A);
  Compose(E);
  if (Centred) TranslateF(Cx, Cy);
}

TFloatRect TAffineTransformation::GetBoundsR() {
  // The corners are the first and last pixels themselves, hence the - 1 on the exclusive right and
  // bottom.
  const int X[4] = {FSrcRect.Left, FSrcRect.Right - 1, FSrcRect.Right - 1, FSrcRect.Left};
  const int Y[4] = {FSrcRect.Top, FSrcRect.Top, FSrcRect.Bottom - 1, FSrcRect.Bottom - 1};
  TFloatRect R;
  for (int i = 0; i < 4; ++i) {
    double DX, DY;
    Transform(X[i], Y[i], DX, DY);
    if (i == 0) {
      R = {DX, DY, DX, DY};
    } else {
      R.Left = std::min(R.Left, DX);
      R.Top = std::min(R.Top, DY);
      R.Right = std::max(R.Right, DX);
      R.Bottom = std::max(R.Bottom, DY);
    }
  }
  return R;
}

TRect TAffineTransformation::GetBounds() {
  const TFloatRect R = GetBoundsR();
  // The + 1 makes right and bottom exclusive again: corners from 0.5 to 9.5 give 0 to 11.
  return {Floor(R.Left), Floor(R.Top), Ceil(R.Right) + 1, Ceil(R.Bottom) + 1};
}

void TAffineTransformation::GetVertices(TRectVertices& Points) {
  const TFloatRect B = GetBoundsR();
  const double CX = (B.Left + B.Right) / 2, CY = (B.Top + B.Bottom) / 2;
  const int X[4] = {FSrcRect.Left, FSrcRect.Right - 1, FSrcRect.Right - 1, FSrcRect.Left};
  const int Y[4] = {FSrcRect.Top, FSrcRect.Top, FSrcRect.Bottom - 1, FSrcRect.Bottom - 1};
  for (int i = 0; i < 4; ++i) {
    double DX, DY;
    Transform(X[i], Y[i], DX, DY);
    // Each corner is rounded away from the centre, so the whole-pixel outline does not cut into
    // the shape: 0.3 and 9.3 become 0 and 10.
    Points[i] = {DX <= CX ? Floor(DX) : Ceil(DX), DY <= CY ? Floor(DY) : Ceil(DY)};
  }
}

// ---------------------------------------------------------------------------
// TProjectiveTransformation

void TProjectiveTransformation::Assign(const TTransformation* NewT) {
  const auto* P = dynamic_cast<const TProjectiveTransformation*>(NewT);
  if (!P) return;
  // Only the corners are copied; the matrices are rebuilt from them at the next Prepare.
  Wx0 = P->Wx0; Wx1 = P->Wx1; Wx2 = P->Wx2; Wx3 = P->Wx3;
  Wy0 = P->Wy0; Wy1 = P->Wy1; Wy2 = P->Wy2; Wy3 = P->Wy3;
  FTransformValid = false;
}

TRect TProjectiveTransformation::GetBounds() {
  // No pixel is added here, because Prepare maps the exclusive edges of the source rectangle, not
  // its last pixels, onto the corners.
  return {std::min({Wx0, Wx1, Wx2, Wx3}), std::min({Wy0, Wy1, Wy2, Wy3}), std::max({Wx0, Wx1, Wx2, Wx3}),
          std::max({Wy0, Wy1, Wy2, Wy3})};
}

void TProjectiveTransformation::GetVertices(TRectVertices& Points) {
  Points = {TPoint{Wx0, Wy0}, TPoint{Wx1, Wy1}, TPoint{Wx2, Wy2}, TPoint{Wx3, Wy3}};
}

void TProjectiveTransformation::Translate(int Dx, int Dy) {
  Wx0 += Dx; Wx1 += Dx; Wx2 += Dx; Wx3 += Dx;
  Wy0 += Dy; Wy1 += Dy; Wy2 += Dy; Wy3 += Dy;
  FTransformValid = false;
}

namespace {
// Direction of an edge with y pointing up, kept in single precision.
float EdgeAngle(int FromX, int FromY, int ToX, int ToY) {
  // The y difference is reversed because screen y points down. The result lies between -pi and pi.
  return static_cast<float>(std::atan2(static_cast<double>(FromY - ToY), static_cast<double>(ToX - FromX)));
}

// D is one edge's direction less the next one's, positive for a clockwise turn. Where the
// direction jumps from -pi to pi, D is the turn less a full circle; the limit -(pi + 0.2) then
// admits turns up to pi - 0.2.
bool TurnsEnough(double D, bool MayWrap) { return D >= 0.2 || (MayWrap && D <= -3.3415926535897933); }
}  // namespace

void TProjectiveTransformation::Prepare() {
  if (FTransformValid) return;
  // Corners must run clockwise on the screen, each turning by at least 0.2 radian;
  // anything else gives way to the bounding rectangle of the corners.
  const float A0 = EdgeAngle(Wx0, Wy0, Wx1, Wy1);
  const float A1 = EdgeAngle(Wx1, Wy1, Wx2, Wy2);
  const float A2 = EdgeAngle(Wx2, Wy2, Wx3, Wy3);
  const float A3 = EdgeAngle(Wx3, Wy3, Wx0, Wy0);
  // An upright rectangle has directions 0, -pi/2, pi and pi/2, so its second difference is -4.71
  // and passes as a wrap. Only the two middle turns may wrap; a shape that wraps at another corner
  // also takes the rectangle.
  const bool Usable = TurnsEnough(double(A0) - A1, false) && TurnsEnough(double(A1) - A2, true) &&
                      TurnsEnough(double(A2) - A3, true) && TurnsEnough(double(A3) - A0, false);
  if (!Usable) {
    // The corners themselves are overwritten, so GetVertices reports the rectangle from then on,
    // while GetBounds is unchanged.
    const TRect B = GetBounds();
    Wx0 = B.Left; Wy0 = B.Top;
    Wx1 = B.Right; Wy1 = B.Top;
    Wx2 = B.Right; Wy2 = B.Bottom;
    Wx3 = B.Left; Wy3 = B.Bottom;
  }

  // Without a source area there is nothing to map (and no size to divide by).
  if (FSrcRect.Right <= FSrcRect.Left || FSrcRect.Bottom <= FSrcRect.Top) {
    FMatrix = {};
    FInvMatrix = {};
    FSingular = true;
    FTransformValid = true;
    return;
  }

  // The unit square onto the corners.
  const int SX = Wx0 - Wx1 + Wx2 - Wx3, SY = Wy0 - Wy1 + Wy2 - Wy3;
  FMatrix = {};
  if (SX == 0 && SY == 0) {
    FMatrix[0] = {double(Wx1 - Wx0), double(Wy1 - Wy0), 0};
    FMatrix[1] = {double(Wx2 - Wx1), double(Wy2 - Wy1), 0};
    FMatrix[2] = {double(Wx0), double(Wy0), 1};
  } else {
    const int DX1 = Wx1 - Wx2, DX2 = Wx3 - Wx2, DY1 = Wy1 - Wy2, DY2 = Wy3 - Wy2;
    const double Den = double(DX1) * DY2 - double(DX2) * DY1;
    // When Den is zero FMatrix stays all zero, which InvertMatrix reports as singular if it is run
    // below.
    if (Den != 0) {
      // G and H are the perspective terms that bring (1, 1) onto the third corner. Corners (0,0),
      // (4,0), (3,2), (1,2) give G = 0 and H = 1; (1, 1) becomes (6, 4) with divisor 2, which is
      // (3, 2).
      const double G = (double(SX) * DY2 - double(SY) * DX2) / Den;
      const double H = (double(DX1) * SY - double(DY1) * SX) / Den;
      FMatrix[0] = {Wx1 - Wx0 + G * Wx1, Wy1 - Wy0 + G * Wy1, G};
      FMatrix[1] = {Wx3 - Wx0 + H * Wx3, Wy3 - Wy0 + H * Wy3, H};
      FMatrix[2] = {double(Wx0), double(Wy0), 1};
    }
  }

  // The source rectangle onto the unit square: move by its top-left, divide by its size.
  TFloatMatrix S = IdentityMatrix();
  S[0][0] = 1.0 / (FSrcRect.Right - FSrcRect.Left);
  S[1][1] = 1.0 / (FSrcRect.Bottom - FSrcRect.Top);
  // Multiplied on the left so that it acts before the square is mapped. The move below goes
  // further left still, since the top-left must reach 0 before the division by the size.
  FMatrix = MultiplyMatrix(S, FMatrix);
  TFloatMatrix T = IdentityMatrix();
  T[2][0] = -FSrcRect.Left;
  T[2][1] = -FSrcRect.Top;
  FMatrix = MultiplyMatrix(T, FMatrix);

  // With FFLagInvert set, FInvMatrix stays a copy of the forward matrix and FSingular stays false.
  FInvMatrix = FMatrix;
  FSingular = false;
  if (!FFLagInvert) FSingular = !InvertMatrix(FMatrix, FInvMatrix);
  FTransformValid = true;
}
