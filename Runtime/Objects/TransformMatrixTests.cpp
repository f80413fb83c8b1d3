/*
 * Checks the world matrices, their inverses and the reported scale types of small hierarchies
 * against values worked out by hand. The fixture builds chains of turned levels and reads world
 * matrices, and that read also fills the caches that some tests depend on. Those tests use silent
 * setters to change a transform behind its cache, then look at whether the old or the new value
 * comes back. Other tests compare separate routes to the same answer, such as the cached matrix,
 * the walk over the ancestors and the determinant.
 */
#include <cmath>
#include "Tests/Support/GameObjectTestFixture.h"

namespace
{
    // Leaves room for float rounding that adds up over as many as 40 multiplied levels.
    const float kTolerance = 1e-4f;
    // Pi / 180: multiplying degrees by it gives the radians that AboutZ expects.
    const float kDegrees = 0.017453292519943295f;

    class TransformMatrixTest : public HierarchyTest
    {
    protected:
        // Each level sits 0.5 along its parent's X and turns 5 degrees about Z.
        std::vector<Transform*> MakeChain(int length)
        {
            std::vector<Transform*> chain;
            for (int i = 0; i < length; i++)
            {
                // The first level gets no parent and becomes the root; each later one hangs below
                // the level made before it.
                Transform* level = MakeTransform("level", chain.empty() ? nullptr : chain.back());
                level->SetLocalTRS(Vector3f(0.5f, 0, 0), AboutZ(5 * kDegrees), Vector3f(1, 1, 1));
                chain.push_back(level);
            }
            return chain;
        }

        // A quaternion holds the sine and cosine of half the angle, so 90 degrees gives z and w of
        // about 0.707.
        static Quaternionf AboutZ(float radians) { return Quaternionf(0, 0, std::sin(radians / 2), std::cos(radians / 2)); }

        // Reading the matrix brings the cache up to date, so calls that drop the result are still
        // useful as set-up.
        static Matrix4x4f LocalToWorld(const Transform* transform)
        {
            Matrix4x4f matrix;
            transform->GetLocalToWorldMatrix(matrix);
            return matrix;
        }
    };
}

// 40 levels are more than the 31 that fit the stack buffer, so both the loop and the recursive
// part have to work.
TEST_F(TransformMatrixTest, ADeepChainMatchesTheClosedFormAndIsCachedThroughout)
{
    std::vector<Transform*> chain = MakeChain(40);
    // Makes all 40 caches stale, so that the single read of the leaf has to fill them.
    chain.front()->InvalidateCacheRecursively();

    // The leaf's origin is the sum of the levels' offsets, each turned by the levels above.
    float x = 0, y = 0;
    for (int k = 0; k < 40; k++)
    {
        // Level k has k levels above it, which turn its offset by 5 * k degrees. The root's own
        // offset is not turned.
        x += 0.5f * std::cos(5.0f * k * kDegrees);
        y += 0.5f * std::sin(5.0f * k * kDegrees);
    }
    Matrix4x4f leaf;
    EXPECT_EQ(kNoScale, chain.back()->GetLocalToWorldMatrix(leaf));
    // The 40 turns of 5 degrees add up to the leaf's world rotation.
    const float turn = 200 * kDegrees;
    const float rows[4][4] = {
        { std::cos(turn), -std::sin(turn), 0, x },
        { std::sin(turn), std::cos(turn), 0, y },
        { 0, 0, 1, 0 },
        { 0, 0, 0, 1 },
    };
    ExpectMatrixRows(rows, leaf, kTolerance);

    // Every level now answers from its cache: moving the root without notification shows the
    // old values, and invalidating shows the new.
    chain.front()->SetPositionSilently(Vector3f(100, 0, 0));
    for (int i = 0; i < 40; i++)
    {
        // The root moved from x 0.5 to 100, a shift of 99.5. GetPosition sees the move while the
        // matrix does not, so the shift is taken off before the two are compared.
        ExpectVector3Near(chain[i]->GetPosition() - Vector3f(99.5f, 0, 0), LocalToWorld(chain[i]).GetPosition(), kTolerance);
    }
    chain.front()->InvalidateCacheRecursively();
    ExpectVector3Near(Vector3f(x + 99.5f, y, 0), LocalToWorld(chain.back()).GetPosition(), kTolerance);
}

TEST_F(TransformMatrixTest, ChangingAParentInvalidatesItsSubtreeButNoSibling)
{
    Transform* root = MakeTransform("root");
    Transform* parent = MakeTransform("parent", root);
    Transform* sibling = MakeTransform("sibling", root);
    Transform* child = MakeTransform("child", parent);
    // Fills the four caches first; otherwise a stale value could not be told from a fresh one.
    for (Transform* t : { root, parent, sibling, child })
        LocalToWorld(t);

    // The silent setter leaves the cached matrix alone, which makes this transform a marker for
    // invalidation that spreads too far.
    sibling->SetPositionSilently(Vector3f(0, 7, 0));
    parent->SetLocalPosition(Vector3f(3, 0, 0));
    // The child has no offset of its own, so it must follow its parent to x 3.
    ExpectVector3Near(Vector3f(3, 0, 0), LocalToWorld(child).GetPosition(), kTolerance);
    // The sibling's stale cache survives: it was not invalidated.
    ExpectVector3Near(Vector3f(0, 0, 0), LocalToWorld(sibling).GetPosition(), kTolerance);
    ExpectVector3Near(Vector3f(0, 0, 0), LocalToWorld(root).GetPosition(), kTolerance);
}

TEST_F(TransformMatrixTest, MirroringIsReportedForAnOddNumberOfNegativeLevels)
{
    struct Case
    {
        int negativeLevels;
        int kind;
    };
    // A scale of (-1, 1, 1) is non-uniform as well as mirrored. With two such levels the mirroring
    // cancels but kNonUniformScale stays.
    const Case cases[] = { { 0, kNoScale }, { 1, kNonUniformScale | kOddNegativeScale }, { 2, kNonUniformScale }, { 3, kNonUniformScale | kOddNegativeScale } };
    for (const Case& c : cases)
    {
        std::vector<Transform*> chain = MakeChain(3);
        // Negative scales are given out from the root down, so the leaf is mirrored itself only in
        // the last case. In the others its flag has to come from the ancestors.
        for (int i = 0; i < c.negativeLevels; i++)
            chain[i]->SetLocalScale(Vector3f(-1, 1, 1));
        Matrix4x4f matrix;
        EXPECT_EQ(c.kind, chain.back()->GetLocalToWorldMatrix(matrix)) << c.negativeLevels;
        // Independently: the determinant's sign tells a mirroring.
        EXPECT_EQ(c.negativeLevels % 2 == 1, matrix.GetDeterminant() < 0) << c.negativeLevels;
        Matrix4x4f rendered, scale;
        float uniform = 0;
        // The type is worked out by other code here than in the cached getter, and the two must
        // agree.
        EXPECT_EQ(c.kind, chain.back()->GetLocalToWorldMatrixAndScaleType(rendered, scale, uniform)) << c.negativeLevels;
        Vector3f position;
        Quaternionf rotation;
        EXPECT_EQ(c.kind, chain.back()->GetPositionAndRotationWithType(position, rotation)) << c.negativeLevels;
        ExpectVector3Near(matrix.GetPosition(), position, kTolerance);
    }
}

TEST_F(TransformMatrixTest, RenderersGetNonUniformScaleInASeparateMatrix)
{
    Transform* parent = MakeTransform("parent");
    parent->SetLocalTRS(Vector3f(1, 2, 3), AboutZ(90 * kDegrees), Vector3f(1, 1, 1));
    Transform* child = MakeTransform("child", parent);
    // The child sits at its parent's origin without a turn of its own, which keeps the expected
    // scale matrix diagonal.
    child->SetLocalTRS(Vector3f(0, 0, 0), Quaternionf::identity, Vector3f(1, 2, 1));

    Matrix4x4f matrix, scale;
    float uniform = 0;
    EXPECT_EQ(kNonUniformScale, child->GetLocalToWorldMatrixAndScaleType(matrix, scale, uniform));
    EXPECT_EQ(1.0f, uniform);
    // Rotation and translation only: a quarter turn about Z at (1, 2, 3).
    const float rows[4][4] = { { 0, -1, 0, 1 }, { 1, 0, 0, 2 }, { 0, 0, 1, 3 }, { 0, 0, 0, 1 } };
    ExpectMatrixRows(rows, matrix, kTolerance);
    const float scaleRows[4][4] = { { 1, 0, 0, 0 }, { 0, 2, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } };
    ExpectMatrixRows(scaleRows, scale, kTolerance);

    // The cached matrix keeps the scale in.
    Matrix4x4f cached;
    EXPECT_EQ(kNonUniformScale, child->GetLocalToWorldMatrix(cached));
    // The scale of 2 acts on the child's Y, which the parent's quarter turn points along world -X.
    // Hence -2 in the second column, the product of the two matrices expected above.
    const float cachedRows[4][4] = { { 0, -2, 0, 1 }, { 1, 0, 0, 2 }, { 0, 0, 1, 3 }, { 0, 0, 0, 1 } };
    ExpectMatrixRows(cachedRows, cached, kTolerance);
}

TEST_F(TransformMatrixTest, UniformScalesMultiply)
{
    Transform* parent = MakeTransform("parent");
    parent->SetLocalScale(Vector3f(3, 3, 3));
    Transform* child = MakeTransform("child", parent);
    child->SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    Matrix4x4f matrix, scale;
    float uniform = 0;
    EXPECT_EQ(kUniformScale, child->GetLocalToWorldMatrixAndScaleType(matrix, scale, uniform));
    // 3 * 2 = 6.
    EXPECT_NEAR(6.0f, uniform, kTolerance);
    EXPECT_TRUE(scale.IsIdentity());
    // The x translation is 3 because the parent's scale also stretches the child's offset of 1.
    const float rows[4][4] = { { 6, 0, 0, 3 }, { 0, 6, 0, 0 }, { 0, 0, 6, 0 }, { 0, 0, 0, 1 } };
    ExpectMatrixRows(rows, matrix, kTolerance);
    EXPECT_EQ(kUniformScale, child->GetLocalToWorldMatrix(matrix));
}

TEST_F(TransformMatrixTest, WorldToLocalUndoesLocalToWorld)
{
    std::vector<Transform*> chain = MakeChain(4);
    // A non-uniform scale above turned levels adds shear, so the inverse is right only if each
    // level is undone in the proper order.
    chain[1]->SetLocalScale(Vector3f(2, 0.5f, 3));
    const Matrix4x4f product = chain.back()->GetWorldToLocalMatrix() * LocalToWorld(chain.back());
    ExpectMatrixNear(Matrix4x4f::identity, product, kTolerance);

    const Vector3f point(1, 2, 3);
    ExpectVector3Near(chain.back()->InverseTransformPoint(point), chain.back()->GetWorldToLocalMatrix().MultiplyPoint3(point), kTolerance);

    // A zero scale axis maps to 0 instead of dividing by it.
    Transform* flat = MakeTransform("flat");
    flat->SetLocalScale(Vector3f(1, 0, 1));
    // The flat Y axis loses the 5 for good, while x and z come through unchanged.
    ExpectVector3Near(Vector3f(4, 0, 6), flat->GetWorldToLocalMatrix().MultiplyPoint3(Vector3f(4, 5, 6)), kTolerance);
}

TEST_F(TransformMatrixTest, MatricesWithoutScaleAndTheLocalMatrix)
{
    Transform* parent = MakeTransform("parent");
    parent->SetLocalTRS(Vector3f(1, 2, 3), AboutZ(90 * kDegrees), Vector3f(5, 5, 5));
    // The same turn and position as localRows below, but without the factor 5.
    const float rows[4][4] = { { 0, -1, 0, 1 }, { 1, 0, 0, 2 }, { 0, 0, 1, 3 }, { 0, 0, 0, 1 } };
    ExpectMatrixRows(rows, parent->GetLocalToWorldMatrixNoScale(), kTolerance);
    ExpectMatrixNear(Matrix4x4f::identity, parent->GetWorldToLocalMatrixNoScale() * parent->GetLocalToWorldMatrixNoScale(), kTolerance);

    Matrix4x4f local;
    EXPECT_EQ(kUniformScale, parent->GetLocalMatrix(local));
    const float localRows[4][4] = { { 0, -5, 0, 1 }, { 5, 0, 0, 2 }, { 0, 0, 5, 3 }, { 0, 0, 0, 1 } };
    ExpectMatrixRows(localRows, local, kTolerance);
    // With unit scale the type falls back to kNoScale and the matrix is built from position and
    // rotation alone, so it equals the unscaled rows.
    parent->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(kNoScale, parent->GetLocalMatrix(local));
    ExpectMatrixRows(rows, local, kTolerance);
}
