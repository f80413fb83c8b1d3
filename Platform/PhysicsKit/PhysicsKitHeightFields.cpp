/*
 * Keeps each height field as two arrays of the same grid and turns it into Bullet collision
 * shapes. Loading and block replacement write the packed samples row by row, for reading back, and
 * the heights column by column, which Bullet reads in place through the pointer taken when a shape
 * is made. Making a shape raises the field's users count; while that is above zero, release is
 * refused and a load of another size sets the old heights aside instead of freeing them. Rays are
 * clipped to the field's bounds before Bullet walks the grid.
 */
#include "Platform/PhysicsKit/PhysicsKitInternal.h"
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <algorithm>
#include <cstring>

namespace PhysicsKit
{
    namespace
    {
        const int kMaximumHeightFieldSide = 8193;
        // Heights are simulated over the whole raw range, so a block replacement never changes
        // the shape's bounds.
        const float kHighestRaw = 32766.0f;

        bool RefuseHeightField(const char* message)
        {
            Detail::Report(kErrorInvalidParameter, message, __FILE__, __LINE__);
            return false;
        }

        uint32_t HeightFieldSampleAt(const void* samples, int stride, size_t index)
        {
            uint32_t sample;
            // Copied rather than read through a cast pointer, since the caller's stride need not
            // keep samples aligned to four bytes.
            std::memcpy(&sample, static_cast<const char*>(samples) + index * (size_t)stride, sizeof(sample));
            return sample;
        }

        // The low 16 bits are a signed height, so 0xFFFF reads as -1; the upper bits stay only in
        // the samples array.
        short HeightFieldRawHeight(uint32_t sample) { return (short)(sample & 0xFFFFu); }

        // A height field's Bullet shape keeps the array it was made on.
        struct KitHeightFieldShape : btHeightfieldTerrainShape
        {
            // Rows run along Bullet's x axis and columns along z, with y up. Bullet expects x to
            // vary fastest in the array, which is why the heights are stored column by column.
            KitHeightFieldShape(const HeightField& field)
                : btHeightfieldTerrainShape(field.rows, field.columns, field.heights.data(), 1.0f, 0.0f, kHighestRaw, 1, true) {}
        };
    }

    bool IsHeightFieldDescriptionValid(const HeightFieldDescription& description)
    {
        // A cell needs two samples on each side, hence the minimum of 2, and each sample is read
        // as four bytes, hence the smallest stride.
        return description.rows >= 2 && description.columns >= 2 && description.rows <= kMaximumHeightFieldSide &&
               description.columns <= kMaximumHeightFieldSide && description.format == kHeightFieldS16TM && description.sampleStride >= 4 &&
               description.samples != nullptr && std::isfinite(description.convexEdgeThreshold) && std::isfinite(description.verticalExtent) &&
               std::isfinite(description.thickness);
    }

    bool LoadHeightField(HeightField* field, const HeightFieldDescription& description)
    {
        Detail::CountCall();
        if (field == nullptr)
            return false;
        if (!IsHeightFieldDescriptionValid(description))
            return RefuseHeightField("Invalid height field description");
        const size_t count = (size_t)description.rows * (size_t)description.columns;
        // Must be worked out before rows and columns are overwritten below. Comparing the sides
        // and not the sample count matters: 3 by 4 and 4 by 3 hold as many samples but are laid
        // out differently.
        const bool resized = description.rows != field->rows || description.columns != field->columns;
        // Shapes made on the old size keep reading their array until they are made again.
        if (resized && field->users > 0)
            field->retired.push_back(std::move(field->heights));
        field->rows = description.rows;
        field->columns = description.columns;
        field->convexEdgeThreshold = description.convexEdgeThreshold;
        field->flags = description.flags;
        field->samples.resize(count);
        // With an unchanged size the array stays where it is, so existing shapes see the new
        // heights at once.
        field->heights.resize(count);
        for (int row = 0; row < field->rows; row++)
        {
            for (int column = 0; column < field->columns; column++)
            {
                const size_t index = (size_t)row * (size_t)field->columns + (size_t)column;
                const uint32_t sample = HeightFieldSampleAt(description.samples, description.sampleStride, index);
                field->samples[index] = sample;
                // The transposed index: with 3 rows and 4 columns, row 1, column 2 is sample 1 * 4
                // + 2 = 6 but height 2 * 3 + 1 = 7.
                field->heights[(size_t)column * (size_t)field->rows + (size_t)row] = HeightFieldRawHeight(sample);
            }
        }
        return true;
    }

    HeightField* CreateHeightField(SDK* sdk, const HeightFieldDescription& description)
    {
        Detail::CountCall();
        if (sdk == nullptr)
            return nullptr;
        if (!IsHeightFieldDescriptionValid(description))
        {
            RefuseHeightField("Invalid height field description");
            return nullptr;
        }
        HeightField* field = Detail::New<HeightField>();
        // LoadHeightField compares the new size with these and looks at users, so they need values
        // before it runs; a size of 0 by 0 makes the first load count as a resize with nothing to
        // retire.
        field->rows = 0;
        field->columns = 0;
        field->convexEdgeThreshold = 0.0f;
        field->flags = 0;
        field->users = 0;
        // The result can be ignored: the description has already passed the same check and the
        // field is not null.
        LoadHeightField(field, description);
        sdk->heightFieldCount++;
        return field;
    }

    bool ReplaceHeightFieldBlock(HeightField* field, int startRow, int startColumn, int rows, int columns, int rowStrideBytes, const void* samples)
    {
        Detail::CountCall();
        // The sums are made in 64 bits so that a large start plus a large count cannot wrap and
        // pass. The whole block is checked before anything is written, so a refused block leaves
        // the field as it was; one with zero rows or columns succeeds and changes nothing.
        if (field == nullptr || samples == nullptr || rows < 0 || columns < 0 || startRow < 0 || startColumn < 0 ||
            (int64_t)startRow + rows > field->rows || (int64_t)startColumn + columns > field->columns || (int64_t)rowStrideBytes < (int64_t)columns * 4)
            return RefuseHeightField("Invalid height field block");
        for (int i = 0; i < rows; i++)
        {
            const char* rowStart = static_cast<const char*>(samples) + (size_t)i * (size_t)rowStrideBytes;
            for (int j = 0; j < columns; j++)
            {
                const uint32_t sample = HeightFieldSampleAt(rowStart, 4, (size_t)j);
                const size_t row = (size_t)(startRow + i);
                const size_t column = (size_t)(startColumn + j);
                field->samples[row * (size_t)field->columns + column] = sample;
                // Both arrays must change together. The height is written in place, so shapes made
                // on the field's current array follow it without being made again.
                field->heights[column * (size_t)field->rows + row] = HeightFieldRawHeight(sample);
            }
        }
        return true;
    }

    void ReleaseHeightField(SDK* sdk, HeightField* field)
    {
        Detail::CountCall();
        if (sdk == nullptr || field == nullptr)
            return;
        // Shapes hold a bare pointer into the field's heights, so freeing it under them would
        // leave them reading freed memory.
        if (field->users > 0)
        {
            Detail::Report(kErrorInvalidOperation, "Height field is still in use by shapes", __FILE__, __LINE__);
            return;
        }
        Detail::Delete(field);
        sdk->heightFieldCount--;
    }

    int GetHeightFieldCount(const SDK* sdk) { return sdk != nullptr ? sdk->heightFieldCount : 0; }
    int GetHeightFieldRows(const HeightField* field) { return field != nullptr ? field->rows : 0; }
    int GetHeightFieldColumns(const HeightField* field) { return field != nullptr ? field->columns : 0; }
    float GetHeightFieldConvexEdgeThreshold(const HeightField* field) { return field != nullptr ? field->convexEdgeThreshold : 0.0f; }
    int GetHeightFieldReferenceCount(const HeightField* field) { return field != nullptr ? field->users : 0; }

    uint32_t GetHeightFieldSample(const HeightField* field, int row, int column)
    {
        // Outside the grid the answer is 0, which a caller cannot tell from a stored sample of 0.
        if (field == nullptr || row < 0 || column < 0 || row >= field->rows || column >= field->columns)
            return 0;
        return field->samples[(size_t)row * (size_t)field->columns + (size_t)column];
    }

    namespace Detail
    {
        btCollisionShape* MakeHeightFieldShape(const ShapeDescription& description)
        {
            HeightField& field = *description.heightField;
            KitHeightFieldShape* grid = New<KitHeightFieldShape>(field);
            grid->setLocalScaling(btVector3(description.rowScale, description.heightScale, description.columnScale));
            grid->setMargin(0.0f);
            // Bullet centres its grid on its bounds.
            const btVector3 centre(0.5f * (float)(field.rows - 1) * description.rowScale, 0.5f * kHighestRaw * description.heightScale,
                                   0.5f * (float)(field.columns - 1) * description.columnScale);
            btCompoundShape* compound = New<btCompoundShape>(false, 1);
            // The offset puts sample (0, 0) at raw height 0 on the shape's origin. With 5 rows at
            // a row scale of 2, Bullet's grid spans -4 to 4 along x, and moving it by 4 makes that
            // 0 to 8.
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), centre), grid);
            compound->setMargin(0.0f);
            field.users++;
            return compound;
        }

        void DeleteHeightFieldShape(btCollisionShape* shape)
        {
            btCompoundShape* compound = static_cast<btCompoundShape*>(shape);
            // The grid is fetched before the compound goes, because a Bullet compound does not own
            // its children and its child list dies with it.
            btCollisionShape* grid = compound->getNumChildShapes() > 0 ? compound->getChildShape(0) : nullptr;
            Delete(compound);
            Delete(static_cast<KitHeightFieldShape*>(grid));
        }

        bool RayHeightFieldShape(const Shape& shape, const btVector3& origin, const btVector3& direction, float maxDistance, float& t, btVector3& normal)
        {
            // Bullet walks the grid cell by cell from the ray's start to its end: the ray is cut
            // to the part inside the field's bounds first, or a long ray (an infinite distance
            // is the float maximum) never ends.
            btVector3 low, high;
            // The bounds are taken with the identity transform, so the ray must be given in the
            // shape's own space.
            shape.collisionShape->getAabb(btTransform::getIdentity(), low, high);
            float enter = 0.0f;
            float leave = maxDistance;
            for (int axis = 0; axis < 3; axis++)
            {
                if (direction[axis] == 0.0f)
                {
                    // A ray parallel to this pair of planes never crosses them: it either misses
                    // or leaves the interval unchanged. Dividing by the zero direction could give
                    // NaN.
                    if (origin[axis] < low[axis] || origin[axis] > high[axis])
                        return false;
                    continue;
                }
                float near = (low[axis] - origin[axis]) / direction[axis];
                float far = (high[axis] - origin[axis]) / direction[axis];
                if (near > far)
                    std::swap(near, far);
                // The interval shrinks to what lies between all three pairs of planes. For bounds
                // of 0 to 8 along x, a ray from x = -10 with direction +1 gives near 10 and far
                // 18.
                enter = std::max(enter, near);
                leave = std::min(leave, far);
            }
            // An empty interval is a miss, including a field wholly behind the origin, where leave
            // is negative while enter starts at 0. Written negated so that a NaN also counts as a
            // miss.
            if (!(enter <= leave))
                return false;
            // A little past both ends, so that a triangle on the bounds is still met.
            const float margin = 1e-3f * std::max(1.0f, (high - low).length());
            // The widened ends are clamped so that nothing behind the origin or past maxDistance
            // is met.
            enter = std::max(0.0f, enter - margin);
            leave = std::min(maxDistance, leave + margin);
            if (!RayBulletShape(shape.collisionShape, origin + direction * enter, direction, leave - enter, t, normal))
                return false;
            // The cast began at enter, so its distance is brought back to the caller's origin: a
            // hit 2 into a ray cut at 10 is reported at 12.
            t += enter;
            // Either side of a triangle may face the ray: the normal faces where the ray came from.
            if (normal.dot(direction) > 0.0f)
                normal = -normal;
            return true;
        }
    }
}
