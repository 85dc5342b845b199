/*
 * Computes world placements from local ones by following the owner's parent links. Points go
 * through affine matrices cached per object, while rotation and scale are accumulated directly
 * from the local values. World setters convert their argument into the parent's space and store it
 * through the local setters, which is what marks cached matrices as outdated.
 */
#include <cmath>

#include "platform/core/object.h"

namespace platform {

Vec3 Transform::Matrix::Apply(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
}

// The product applies o first and this matrix second, so a parent's matrix stands on the left.
Transform::Matrix Transform::Matrix::operator*(const Matrix& o) const {
    Matrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    r.t = Apply(o.t);
    return r;
}

Transform::Matrix Transform::Matrix::Inverse() const {
    Matrix r;
    const auto& a = m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (det == 0 || !std::isfinite(det)) {
        // A zero scale collapses the space; map everything to the origin of this object.
        r.m[0][0] = r.m[1][1] = r.m[2][2] = 0;
        r.t = {0, 0, 0};
        return r;
    }
    float inv = 1.0f / det;
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    // Undoing p = M*x + t gives x = M⁻¹*p - M⁻¹*t, so the translation needs the finished 3x3 part.
    // With scale 2 and offset 6 the inverse is 0.5*p - 3.
    Vec3 nt = r.Apply(t);
    r.t = {-nt.x, -nt.y, -nt.z};
    return r;
}

// Scales first, then rotates, then moves: with x scale 2 and 90 degrees, (1, 0, 0) lands at (0, 2,
// 0) plus the position.
Transform::Matrix Transform::LocalMatrix() const {
    Matrix r;
    float rad = localRotationZ_ * math::kDegToRad;
    float c = std::cos(rad), s = std::sin(rad);
    r.m[0][0] = c * localScale_.x;
    r.m[0][1] = -s * localScale_.y;
    r.m[1][0] = s * localScale_.x;
    r.m[1][1] = c * localScale_.y;
    r.m[2][2] = localScale_.z;
    r.t = localPosition_;
    return r;
}

const Transform::Matrix& Transform::CachedWorld() const {
    const Object* parent = owner_->parent_;
    // This call must come before the parent's version is read, because it may rebuild the parent's
    // matrix and renumber it.
    const Matrix* parentWorld = parent ? &parent->transform_.CachedWorld() : nullptr;
    const unsigned long long parentVersion = parent ? parent->transform_.worldVersion_ : 0;
    // A rebuild takes a new number, which makes the children rebuild on their next read. A root
    // compares against 0, a number no built matrix has, so losing a parent is noticed too.
    if (worldVersion_ == 0 || madeFromLocal_ != localVersion_ || madeFromParentWorld_ != parentVersion) {
        cachedWorld_ = parentWorld ? *parentWorld * LocalMatrix() : LocalMatrix();
        worldVersion_ = ++versions_;
        madeFromLocal_ = localVersion_;
        madeFromParentWorld_ = parentVersion;
    }
    return cachedWorld_;
}

Transform::Matrix Transform::WorldMatrix() const {
    return CachedWorld();
}

Vec3 Transform::position() const {
    // The object's own rotation and scale don't move its origin, so the parent's matrix is enough.
    if (!owner_->parent_) return localPosition_;
    return owner_->parent_->transform_.CachedWorld().Apply(localPosition_);
}

void Transform::SetPosition(Vec3 world) {
    if (!owner_->parent_) {
        SetLocalPosition(world);
        return;
    }
    // If the parent's matrix can't be inverted, the local position becomes zero.
    SetLocalPosition(owner_->parent_->transform_.WorldMatrix().Inverse().Apply(world));
}

static float NormalizeDegrees(float d) {
    // fmod keeps the sign of its input: -450 gives -90, which becomes 270.
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    return r;
}

float Transform::rotationZ() const {
    float sum = 0;
    // Angles simply add up, whatever the scales: 300 under 100 gives 400, returned as 40.
    for (const Object* o = owner_; o; o = o->parent_)
        sum += o->transform_.localRotationZ_;
    return NormalizeDegrees(sum);
}

void Transform::SetRotationZ(float degrees) {
    float parentRotation = owner_->parent_ ? owner_->parent_->transform_.rotationZ() : 0;
    SetLocalRotationZ(NormalizeDegrees(degrees - parentRotation));
}

// Multiplies axis by axis and ignores rotation, so under a rotated, unevenly scaled hierarchy it
// can differ from the stretch the matrix applies.
Vec3 Transform::lossyScale() const {
    Vec3 s{1, 1, 1};
    for (const Object* o = owner_; o; o = o->parent_) {
        s.x *= o->transform_.localScale_.x;
        s.y *= o->transform_.localScale_.y;
        s.z *= o->transform_.localScale_.z;
    }
    return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return WorldMatrix().Apply(local);
}
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return WorldMatrix().Inverse().Apply(world);
}

}  // namespace platform
