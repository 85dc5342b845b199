#pragma once

#include "platform/base/math.h"

namespace platform {

class Object;

// Placement of a scene object: local position, rotation about z (degrees) and scale,
// composed with the parent's placement.
class Transform {
  public:
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { Change(localPosition_, p); }
    float localRotationZ() const { return localRotationZ_; }
    void SetLocalRotationZ(float degrees) { Change(localRotationZ_, degrees); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { Change(localScale_, s); }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    // World rotation about z, degrees in [0, 360).
    float rotationZ() const;
    void SetRotationZ(float degrees);
    void ResetRotation() { SetLocalRotationZ(0); }
    // Rotates about the object's own z axis.
    void RotateZ(float degrees) { SetLocalRotationZ(localRotationZ_ + degrees); }
    // World scale as the product of the local scales up the hierarchy.
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Affine map from this object's space to world space.
    struct Matrix {
        float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        Vec3 t;
        Vec3 Apply(Vec3 p) const;
        Matrix operator*(const Matrix& o) const;
        Matrix Inverse() const;
    };
    Matrix LocalMatrix() const;
    Matrix WorldMatrix() const;

  private:
    friend class Object;
    explicit Transform(Object* owner) : owner_(owner) {}
    // Setting the value a placement already has keeps the cached world matrices.
    template <class V>
    void Change(V& field, V value) {
        if (!(field == value)) localVersion_ = ++versions_;
        field = value;
    }
    // The world matrix, made again only when this placement or the parent's matrix (a new parent's
    // included) changed since it was made.
    const Matrix& CachedWorld() const;

    Object* owner_;
    Vec3 localPosition_;
    float localRotationZ_ = 0;
    Vec3 localScale_{1, 1, 1};
    // Numbers every change of a local placement and every world matrix made, never reused, so a
    // matrix can tell whether the parent's matrix it was made from is still the parent's.
    static inline unsigned long long versions_ = 0;
    unsigned long long localVersion_ = 0;
    mutable Matrix cachedWorld_;
    // 0 while no matrix has been made.
    mutable unsigned long long worldVersion_ = 0;
    mutable unsigned long long madeFromLocal_ = 0;
    mutable unsigned long long madeFromParentWorld_ = 0;
};

}  // namespace platform
