// Mappings of a source rectangle onto a target plane: an affine kind (translation,
// rotation, scaling and skew composed in one 3 x 3 matrix) and a projective kind
// (the source rectangle spread over a convex quadrilateral).
//
// Drawing code asks GetBounds for the target rectangle, takes a fast path when
// TanslateOnly or ScaleOnly holds, calls Prepare once and then Reverse for every
// target pixel.
#pragma once

#include <array>

#include "platform/Types.h"
#include "pixel/RectUtils.h"

// [row][column]; a point is the row vector (x, y, 1) times the matrix, row 2 holds
// the translation.
using TFloatMatrix = std::array<std::array<double, 3>, 3>;

// Top-left, top-right, bottom-right, bottom-left corner of the source as mapped.
using TRectVertices = std::array<TPoint, 4>;

TFloatMatrix IdentityMatrix();
TFloatMatrix MultiplyMatrix(const TFloatMatrix& A, const TFloatMatrix& B);
// The inverse of M. A matrix whose determinant is negligible against the size of its
// rows (so that no inverse exists in double precision) gives false and the identity;
// a genuine strong reduction keeps its inverse.
bool InvertMatrix(const TFloatMatrix& M, TFloatMatrix& Inverse);

// Reverse gives this point for a target pixel that maps to no source point.
constexpr double NoSourcePoint = -9999;

class TTransformation {
 public:
  virtual ~TTransformation() = default;

  const TRect& SrcRect() const { return FSrcRect; }
  void SetSrcRect(const TRect& R) {
    FSrcRect = R;
    FTransformValid = false;
  }
  bool IsValid() const { return FTransformValid; }
  // After Prepare: true when the mapping flattens the plane, so that no target pixel
  // has a source point; Reverse then gives NoSourcePoint and blending draws nothing.
  bool IsSingular() const { return FSingular; }

  virtual void Assign(const TTransformation* NewT) = 0;
  virtual void Prepare() = 0;
  virtual void Transform(int SrcX, int SrcY, double& DstX, double& DstY) = 0;
  virtual void Reverse(int DstX, int DstY, double& SrcX, double& SrcY) = 0;
  virtual TRect GetBounds() = 0;
  virtual void GetVertices(TRectVertices& Points) = 0;
  virtual void Translate(int Dx, int Dy) = 0;

  // Moves the mapping so that its target bounds start at (0, 0).
  void GoToOrigin();
  // Edges stay horizontal and vertical in the source's own orientation (a mirror
  // counts, a quarter turn does not).
  bool ScaleOnly();
  // ScaleOnly and the bounds keep the source's size.
  bool TanslateOnly();

 protected:
  TRect FSrcRect;
  bool FTransformValid = false;
  bool FSingular = false;
};

class TAffineTransformation final : public TTransformation {
 public:
  TAffineTransformation();

  // The forward matrix; change it through the operations below (or call Clear after
  // writing it directly, so that the cached inverse is recomputed).
  TFloatMatrix Matrix;

  void Clear();
  void Assign(const TTransformation* NewT) override;
  void Prepare() override;
  void Transform(int SrcX, int SrcY, double& DstX, double& DstY) override {
    DstX = SrcX * Matrix[0][0] + SrcY * Matrix[1][0] + Matrix[2][0];
    DstY = SrcX * Matrix[0][1] + SrcY * Matrix[1][1] + Matrix[2][1];
  }
  void Reverse(int DstX, int DstY, double& SrcX, double& SrcY) override {
    if (FSingular) {
      SrcX = SrcY = NoSourcePoint;
      return;
    }
    SrcX = DstX * FInvMatrix[0][0] + DstY * FInvMatrix[1][0] + FInvMatrix[2][0];
    SrcY = DstX * FInvMatrix[0][1] + DstY * FInvMatrix[1][1] + FInvMatrix[2][1];
  }
  TRect GetBounds() override;
  void GetVertices(TRectVertices& Points) override;
  void Translate(int Dx, int Dy) override { TranslateF(Dx, Dy); }

  TFloatRect GetBoundsR();
  void TranslateF(double Dx, double Dy);
  // Alpha in degrees about (Cx, Cy); positive turns counter-clockwise on screen.
  void Rotate(double Cx, double Cy, double Alpha);
  void Scale(double Sx, double Sy);
  // x' = x + Fx y, y' = Fy x + y.
  void Skew(double Fx, double Fy);

 private:
  TFloatMatrix FInvMatrix{};
  void Compose(const TFloatMatrix& E);
};

class TProjectiveTransformation final : public TTransformation {
 public:
  // Target corners P0 (source top-left), P1 (top-right), P2 (bottom-right), P3 (bottom-left).
  int Wx0 = 0, Wx1 = 0, Wx2 = 0, Wx3 = 0;
  int Wy0 = 0, Wy1 = 0, Wy2 = 0, Wy3 = 0;

  bool FlagInvert() const { return FFLagInvert; }
  // False: Reverse takes a pixel of the quadrilateral back into SrcRect (the source is
  // distorted onto the corners). True: Reverse reads a pixel as a point of SrcRect and
  // maps it into the quadrilateral (the quadrilateral is straightened).
  void SetFlagInvert(bool Value) {
    if (Value == FFLagInvert) return;
    FFLagInvert = Value;
    FTransformValid = false;
  }
  TPoint P0() const { return {Wx0, Wy0}; }
  TPoint P1() const { return {Wx1, Wy1}; }
  TPoint P2() const { return {Wx2, Wy2}; }
  TPoint P3() const { return {Wx3, Wy3}; }
  void SetP0(const TPoint& P) { SetCorner(Wx0, Wy0, P); }
  void SetP1(const TPoint& P) { SetCorner(Wx1, Wy1, P); }
  void SetP2(const TPoint& P) { SetCorner(Wx2, Wy2, P); }
  void SetP3(const TPoint& P) { SetCorner(Wx3, Wy3, P); }

  void Assign(const TTransformation* NewT) override;
  void Prepare() override;
  void Transform(int SrcX, int SrcY, double& DstX, double& DstY) override {
    Apply(FMatrix, SrcX, SrcY, DstX, DstY);
  }
  void Reverse(int DstX, int DstY, double& SrcX, double& SrcY) override {
    if (FSingular) {
      SrcX = SrcY = NoSourcePoint;
      return;
    }
    Apply(FInvMatrix, DstX, DstY, SrcX, SrcY);
  }
  TRect GetBounds() override;
  void GetVertices(TRectVertices& Points) override;
  void Translate(int Dx, int Dy) override;

 private:
  bool FFLagInvert = false;
  TFloatMatrix FMatrix{};
  TFloatMatrix FInvMatrix{};

  void SetCorner(int& X, int& Y, const TPoint& P) {
    X = P.X;
    Y = P.Y;
    FTransformValid = false;
  }
  static void Apply(const TFloatMatrix& M, int X, int Y, double& OX, double& OY) {
    const double W = X * M[0][2] + Y * M[1][2] + M[2][2];
    if (W == 0) {
      OX = OY = NoSourcePoint;
      return;
    }
    OX = (X * M[0][0] + Y * M[1][0] + M[2][0]) / W;
    OY = (X * M[0][1] + Y * M[1][1] + M[2][1]) / W;
  }
};
