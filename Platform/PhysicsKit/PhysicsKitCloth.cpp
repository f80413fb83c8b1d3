// Cloths over Bullet's soft bodies. Each cloth is one soft body made from its cooked mesh, in
// the scene's world while it is awake and not static, with a world information of its own so
// that its gravity (none without kClothGravity) plus its external acceleration is what it feels,
// and its distance cache is its own. Tearing is ours: after a step the most stretched link past
// the tear factor splits its first vertex; the new vertex takes the faces on the far side of the
// split and is reported with its parent. The soft body's user pointer stays null (it is no
// actor); its tag names the cloth.
#include "Platform/PhysicsKit/PhysicsKitInternal.h"
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace PhysicsKit
{
    // A cooked mesh read back by CreateClothMesh and shared by the cloths made from it. Cloths
    // copy the data into their own bodies, so nothing here changes after loading except the user
    // count.
    struct ClothMesh
    {
        // Flat x, y, z runs in mesh space: vertex i starts at 3 * i.
        Detail::Vector<btScalar> points;
        // Three vertex indices per face, each checked against the vertex count while loading.
        Detail::Vector<int> triangles;
        uint32_t flags;
        // Cloths alive on this mesh: CreateCloth adds one, ReleaseClothRecord takes one off, and
        // ReleaseClothMesh refuses while it is above zero because cloths keep a raw pointer here.
        int users;
    };

    // One cloth: the caller's description, the Bullet objects built from it and the state Bullet
    // does not keep. Setters change the description first and then push it on, so the description
    // is the source and the body follows.
    struct Cloth
    {
        Scene* scene;
        ClothMesh* mesh;
        // Owned. Its node array grows when the cloth tears and may move in memory, so code that
        // must remember a particle keeps its index and not its address.
        btSoftBody* body;
        // Owned, and pointed to by the body, so it has to outlive it.
        btSoftBodyWorldInfo* info;
        // Belongs to the body, which frees it. Besides carrying its own stiffness, it marks the
        // bending links: TearOnce tells them from the mesh's edges by this pointer.
        btSoftBody::Material* bending;
        ClothDescription description;
        // The sleep state. Bullet's own deactivation is switched off in CreateCloth, so this flag
        // and the world membership that follows from it decide whether the cloth is simulated.
        bool sleeping;
        // Records whether the body is in the world now, so that PlaceInWorld neither adds it twice
        // nor removes it when absent.
        bool inWorld;
        // Per particle: the particle it was split from, itself for the mesh's own.
        Detail::Vector<uint32_t> parents;
        // The hold of one shape on the cloth. Particles are either pinned by a mass of zero, when
        // the shape's actor has no rigid body, or tied to that body with Bullet anchors.
        struct Attachment
        {
            Shape* shape;
            // Indices of the held particles. They stay right after a tear because new particles
            // are appended at the end.
            Detail::Vector<int> nodes;
            // Of pinned particles, to give back when detached.
            Detail::Vector<btScalar> masses;
            bool pinned;
        };
        Detail::Vector<Attachment> attachments;
        // This array and the two after it are sized to the particle count at the moment they are
        // set. Tearing may add particles later, so ApplyConstraints checks the length of each one.
        Detail::Vector<btVector3> constrainPositions;
        Detail::Vector<btVector3> constrainNormals;
        Detail::Vector<ClothConstrainCoefficients> coefficients;
        float lastStep;
    };

    namespace
    {
        // Opens a cooked stream: written first by CookClothMesh and compared first by
        // CreateClothMesh.
        const uint32_t kClothMeshTag = 0x4c43445a; // "ZDCL"
        // At this count the highest index is 65535, which still fits 16 bits.
        const int kMaxClothVertices = 65536;
        // Vertices or triangles read from a stream at a time. Reading in blocks lets memory grow
        // with the data that really arrives instead of with the count the header claims.
        const uint32_t kClothReadBlock = 4096;
        // A link of no stiffness would divide by zero in Bullet's link constants.
        const btScalar kLeastStiffness = 1e-4f;

        // Returns false so that a function returning bool can report and leave in one statement.
        // Those returning a pointer drop the result and return null themselves.
        bool RefuseCloth(const char* message)
        {
            Detail::Report(kErrorInvalidParameter, message, __FILE__, __LINE__);
            return false;
        }

        bool FiniteClothVector(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

        // True means refused: the value is infinite or not a number, and the error has been
        // reported.
        bool RefuseValue(float value)
        {
            if (std::isfinite(value))
                return false;
            RefuseCloth("Cloth values must be finite");
            return true;
        }

        // The index is widened before the multiplication, so a large array with a wide stride does
        // not overflow an int: 65535 * 65536 is already past its range.
        const char* At(const void* base, int stride, int index) { return static_cast<const char*>(base) + (size_t)index * stride; }

        // Plain pointer distance, so the node must lie in the body's present array. A pointer
        // taken before appendNode may no longer do so.
        int NodeIndex(const btSoftBody& body, const btSoftBody::Node* node) { return (int)(node - &body.m_nodes[0]); }

        bool InWorldWanted(const Cloth& cloth) { return !cloth.sleeping && (cloth.description.flags & kClothStatic) == 0; }

        // Brings the world membership in line with the flags. Call it after changing the sleeping
        // state or kClothStatic; it does nothing when the membership is already right.
        void PlaceInWorld(Cloth& cloth)
        {
            const bool wanted = InWorldWanted(cloth);
            if (wanted == cloth.inWorld)
                return;
            if (wanted)
                cloth.scene->world->addSoftBody(cloth.body);
            else
                cloth.scene->world->removeSoftBody(cloth.body);
            cloth.inWorld = wanted;
        }

        // The flags and values to Bullet's configuration and materials.
        void ApplyConfiguration(Cloth& cloth)
        {
            const ClothDescription& d = cloth.description;
            btSoftBody& body = *cloth.body;
            body.m_cfg.kDP = (d.flags & kClothDamping) != 0 ? d.dampingCoefficient : 0.0f;
            body.m_cfg.kPR = (d.flags & kClothPressure) != 0 ? d.pressure : 0.0f;
            body.m_cfg.kDF = d.friction;
            // Clamped here because creation and the setter check this value for being finite but
            // not for its range: 1.7 is stored as given and reaches Bullet as 1.
            body.m_cfg.kAHR = std::min(1.0f, std::max(0.0f, d.attachmentResponseCoefficient));
            body.m_cfg.piterations = std::max(1, d.solverIterations);
            // SDF_RS lets the particles meet rigid bodies through signed distances. Those are
            // cached in the cloth's own m_sparsesdf, which FinishCloths and ForgetClothShape keep
            // tidy.
            body.m_cfg.collisions = btSoftBody::fCollision::SDF_RS | ((d.flags & kClothSelfCollision) != 0 ? btSoftBody::fCollision::VF_SS : 0);
            // The first material is the body's default one, which the links along the mesh's edges
            // use.
            body.m_materials[0]->m_kLST = std::max(kLeastStiffness, std::min(1.0f, d.stretchingStiffness));
            // Without kClothBending the bending links stay in the body at the least stiffness. The
            // flag can therefore be switched at run time without building or removing links.
            cloth.bending->m_kLST = (d.flags & kClothBending) != 0 ? std::max(kLeastStiffness, std::min(1.0f, d.bendingStiffness)) : kLeastStiffness;
            // Must follow the stiffness changes: Bullet stores for each link the sum of its two
            // inverse masses divided by the stiffness. Two particles of inverse mass 1 at
            // stiffness 0.5 give 4. Until this call the links would still solve with the old
            // stiffness.
            body.updateLinkConstants();
            // A thickness of zero is a valid description, but the collision margin is kept at
            // 0.001 or more.
            body.getCollisionShape()->setMargin(std::max(0.001f, d.thickness));
        }

        // Sums half the cross product of two edges over the faces: corners (0,0,0), (2,0,0) and
        // (0,3,0) give a cross product of length 6 and an area of 3. It reads current positions,
        // so CreateCloth calls it before anything has stretched the cloth. Faces without area add
        // nothing.
        btScalar FaceArea(const btSoftBody& body)
        {
            btScalar area = 0.0f;
            for (int i = 0; i < body.m_faces.size(); i++)
            {
                const btSoftBody::Face& f = body.m_faces[i];
                area += 0.5f * (f.m_n[1]->m_x - f.m_n[0]->m_x).cross(f.m_n[2]->m_x - f.m_n[0]->m_x).length();
            }
            return area;
        }

        // Whether the point lies within the shape, the thickness counted as inside.
        bool PointInShape(const Shape& shape, const btVector3& point, float thickness)
        {
            const btTransform transform = Detail::ShapeWorldTransform(shape);
            const btCollisionShape* collisionShape = shape.collisionShape;
            // A convex shape gets an exact test: the distance is measured from a sphere of radius
            // zero and is negative inside. With a thickness of 0.05, a particle 0.03 outside the
            // surface still counts.
            if (collisionShape->isConvex())
            {
                btGjkEpaSolver2::sResults results;
                const btScalar distance = btGjkEpaSolver2::SignedDistance(point, 0.0f, static_cast<const btConvexShape*>(collisionShape), transform, results);
                return distance <= thickness;
            }
            // Other shapes are judged by their bounding box in world space, widened by the
            // thickness on each side.
            btVector3 low, high;
            collisionShape->getAabb(transform, low, high);
            const btVector3 pad(thickness, thickness, thickness);
            low -= pad;
            high += pad;
            return point.x() >= low.x() && point.y() >= low.y() && point.z() >= low.z() && point.x() <= high.x() && point.y() <= high.y() &&
                   point.z() <= high.z();
        }

        // Undoes what AttachClothToShape did to the body. The record itself stays in the cloth's
        // list; a caller that goes on using the cloth erases it afterwards.
        void LetGo(Cloth& cloth, Cloth::Attachment& attachment)
        {
            btSoftBody& body = *cloth.body;
            if (attachment.pinned)
            {
                // The two lists run in step: masses[i] is what nodes[i] weighed before it was
                // pinned.
                for (size_t i = 0; i < attachment.nodes.size(); i++)
                    if (attachment.nodes[i] < body.m_nodes.size())
                        body.setMass(attachment.nodes[i], attachment.masses[i]);
                return;
            }
            // The anchors are found through the shape's actor and its rigid body, so both must
            // still exist when a shape is detached or forgotten.
            const btRigidBody* rigid = attachment.shape->actor->body;
            // Compacted in place: the array's copy and resize fill from a default anchor, which
            // leaves its members unset.
            int kept = 0;
            // Anchors to keep slide down over those being dropped. With a, ours, c the third is
            // copied to slot 1, kept ends at 2 and one entry is popped.
            for (int i = 0; i < body.m_anchors.size(); i++)
            {
                const btSoftBody::Anchor& anchor = body.m_anchors[i];
                const int node = NodeIndex(body, anchor.m_node);
                // Both the body and the particle have to match: another attachment may hold the
                // same body at other particles, or the same particle through another body.
                const bool ours = anchor.m_body == rigid && std::find(attachment.nodes.begin(), attachment.nodes.end(), node) != attachment.nodes.end();
                if (!ours)
                {
                    if (kept != i)
                        body.m_anchors[kept] = anchor;
                    kept++;
                }
            }
            while (body.m_anchors.size() > kept)
                body.m_anchors.pop_back();
        }

        // Frees a cloth and what it owns. It does not touch the scene's list, so callers take the
        // cloth out of there themselves, and the shapes it is attached to must still be alive,
        // since LetGo reads them.
        void ReleaseClothRecord(Cloth* cloth)
        {
            for (Cloth::Attachment& attachment : cloth->attachments)
                LetGo(*cloth, attachment);
            // The world keeps a pointer to the body, so the body has to leave it before being
            // deleted.
            if (cloth->inWorld)
                cloth->scene->world->removeSoftBody(cloth->body);
            // The body goes before the world information it points to. It was allocated by
            // Bullet's helper, hence the plain delete, while the other two come from Detail::New.
            delete cloth->body;
            Detail::Delete(cloth->info);
            cloth->mesh->users--;
            Detail::Delete(cloth);
        }

        // Splits the first vertex of the most stretched link past the tear factor; false when
        // none is, or there is no room left.
        bool TearOnce(Cloth& cloth)
        {
            // One call makes at most one split, and FinishCloths makes one call per step, so a
            // long rip opens over several steps. Whatever could refuse the split is checked before
            // the body is changed.
            const ClothDescription& d = cloth.description;
            const MeshData& data = d.meshData;
            btSoftBody& body = *cloth.body;
            const uint32_t count = (uint32_t)body.m_nodes.size();
            // The new vertex gets the index count, so with 16-bit indices the last split allowed
            // is at 65535 vertices.
            const uint32_t limit = (data.flags & kMeshData16BitIndices) != 0 ? 65536u : 0xFFFFFFFFu;
            // Both the cloth and its mesh must be marked tearable, and the caller's buffers need a
            // free slot for the vertex and for its parent. With maxVertices at 100, a cloth of 99
            // may split once more and one of 100 may not.
            if ((d.flags & kClothTearable) == 0 || (cloth.mesh->flags & kClothMeshTearable) == 0 || data.parentIndices == nullptr || count >= data.maxVertices ||
                count >= data.maxParentIndices || count >= limit)
                return false;
            int worst = -1;
            // Starting from the threshold means that a link has to exceed it to be chosen. The
            // setter accepts any finite tear factor, so the floor of 1 keeps links at or below
            // their rest length from tearing.
            btScalar worstRatio = std::max(1.0f, d.tearFactor);
            for (int i = 0; i < body.m_links.size(); i++)
            {
                const btSoftBody::Link& link = body.m_links[i];
                // Bending links join particles across faces and are no edge to tear along. A rest
                // length of zero would divide by zero in the ratio.
                if (link.m_material == cloth.bending || link.m_rl <= 0.0f)
                    continue;
                // Current length over rest length: 0.25 on a rest length of 0.1 gives 2.5, which
                // tears at a factor of 2. Of equal ratios the first link found wins.
                const btScalar ratio = (link.m_n[0]->m_x - link.m_n[1]->m_x).length() / link.m_rl;
                if (ratio > worstRatio)
                {
                    worstRatio = ratio;
                    worst = i;
                }
            }
            if (worst < 0)
                return false;
            // Held as an index because appendNode below may move the nodes.
            const int v = NodeIndex(body, body.m_links[worst].m_n[0]);
            const int w = NodeIndex(body, body.m_links[worst].m_n[1]);
            // The split runs through the vertex, across the link: origin and direction describe a
            // plane with the link as its normal.
            const btVector3 origin = body.m_nodes[v].m_x;
            const btVector3 direction = body.m_nodes[w].m_x - origin;

            // The faces of the vertex on the far side of the split move to the new vertex.
            Detail::Vector<int> moved, kept;
            // A face goes by the side its centre lies on. With the origin at zero and the
            // direction (1,0,0), a centre at (0.3,0.2,0) moves and one at (-0.3,0.1,0) stays; a
            // centre exactly on the plane stays too.
            for (int f = 0; f < body.m_faces.size(); f++)
            {
                const btSoftBody::Face& face = body.m_faces[f];
                if (face.m_n[0] != &body.m_nodes[v] && face.m_n[1] != &body.m_nodes[v] && face.m_n[2] != &body.m_nodes[v])
                    continue;
                const btVector3 centre = (face.m_n[0]->m_x + face.m_n[1]->m_x + face.m_n[2]->m_x) / 3.0f;
                ((centre - origin).dot(direction) > 0.0f ? moved : kept).push_back(f);
            }
            // With its faces all on one side, the split would leave one of the two vertices
            // without a face.
            if (moved.empty() || kept.empty())
                return false;

            // A copy, not a reference: appendNode may reallocate the array and leave a reference
            // dangling.
            const btSoftBody::Node source = body.m_nodes[v];
            // appendNode takes a mass while the node stores its inverse: 4 becomes 0.25. An
            // inverse mass of zero is passed on as zero instead of being divided by.
            body.appendNode(source.m_x, source.m_im > 0.0f ? 1.0f / source.m_im : 0.0f);
            btSoftBody::Node& split = body.m_nodes[body.m_nodes.size() - 1];
            // appendNode starts a node at rest. The previous position and the velocity are carried
            // over so that the new vertex goes on moving with the old one.
            split.m_q = source.m_q;
            split.m_v = source.m_v;
            split.m_n = source.m_n;
            split.m_material = source.m_material;
            // Taken after appendNode, which rebases the pointers in links and faces if the array
            // moves. Earlier addresses would match none of them.
            btSoftBody::Node* const oldNode = &body.m_nodes[v];
            btSoftBody::Node* const newNode = &split;

            // The vertices around the faces of each side. They decide below which of the two
            // vertices each link belongs to.
            Detail::Vector<btSoftBody::Node*> movedSide, keptSide;
            for (int f : moved)
            {
                btSoftBody::Face& face = body.m_faces[f];
                // By reference, so that the assignment rewrites the corner in the face itself.
                for (btSoftBody::Node*& node : face.m_n)
                {
                    if (node == oldNode)
                        node = newNode;
                    else
                        movedSide.push_back(node);
                }
            }
            for (int f : kept)
                for (btSoftBody::Node* node : body.m_faces[f].m_n)
                    keptSide.push_back(node);
            auto contains = [](const Detail::Vector<btSoftBody::Node*>& side, const btSoftBody::Node* node) {
                return std::find(side.begin(), side.end(), node) != side.end();
            };
            // Fixed beforehand because the loop appends links. The appended ones already end at
            // the new vertex.
            const int linkCount = body.m_links.size();
            for (int i = 0; i < linkCount; i++)
            {
                btSoftBody::Link& link = body.m_links[i];
                const int end = link.m_n[0] == oldNode ? 0 : link.m_n[1] == oldNode ? 1 : -1;
                if (end < 0)
                    continue;
                const btSoftBody::Node* other = link.m_n[1 - end];
                const bool onMoved = contains(movedSide, other);
                const bool onKept = contains(keptSide, other);
                // A neighbour on both sides lies on the edge the cut follows, and each side needs
                // its own link to it. If face (v, a, b) moves and face (v, b, c) stays, the link
                // to b is doubled, the one to a goes to the new vertex and the one to c stays. A
                // neighbour on neither side, as bending links can have, goes by its side of the
                // plane.
                if (onMoved && onKept)
                {
                    // Copied to a local first: push_back may reallocate the links, after which the
                    // reference is no longer valid.
                    btSoftBody::Link copy = link;
                    copy.m_n[end] = newNode;
                    body.m_links.push_back(copy);
                }
                else if (onMoved || (!onKept && (other->m_x - origin).dot(direction) > 0.0f))
                    link.m_n[end] = newNode;
            }
            // The direct parent, which may itself come from a split. If particle 7 splits into 100
            // and 100 later into 101, the parent of 101 is 100 and not 7.
            cloth.parents.push_back((uint32_t)v);
            return true;
        }

        // Moves particles straight to where their constraints allow, after Bullet's step, and
        // corrects their velocities to match. It needs positions and coefficients; without either
        // it does nothing.
        void ApplyConstraints(Cloth& cloth, float seconds)
        {
            btSoftBody& body = *cloth.body;
            // Vertices added by tearing after the arrays were set have no entry and move freely.
            const int count = std::min(body.m_nodes.size(), (int)cloth.constrainPositions.size());
            // A step of zero length still moves particles but leaves their velocities alone.
            const float inverse = seconds > 0.0f ? 1.0f / seconds : 0.0f;
            for (int i = 0; i < count && i < (int)cloth.coefficients.size(); i++)
            {
                btSoftBody::Node& node = body.m_nodes[i];
                const ClothConstrainCoefficients& c = cloth.coefficients[i];
                const btVector3& anchor = cloth.constrainPositions[i];
                // Without a normal the zero vector takes its place, which cancels the bias shift
                // and skips the collision sphere.
                const btVector3 normal = i < (int)cloth.constrainNormals.size() ? cloth.constrainNormals[i] : btVector3(0.0f, 0.0f, 0.0f);
                const btVector3 before = node.m_x;
                const float bias = std::max(-1.0f, std::min(1.0f, c.maxDistanceBias));
                const float maxDistance = std::max(0.0f, c.maxDistance);
                // The bias shifts the allowed sphere along the normal and shrinks it by the same
                // share. With a maxDistance of 2, a bias of 0 allows a radius of 2 around the
                // anchor, 0.5 a radius of 1 centred 1 out, and 1 just the point 2 out. A negative
                // bias does the same on the other side.
                const btVector3 centre = anchor + normal * (bias * maxDistance);
                const float allowed = maxDistance * (1.0f - std::fabs(bias));
                btVector3 offset = node.m_x - centre;
                const btScalar length = offset.length();
                // Pulled back along the line to the centre: at length 4 with 1 allowed, the offset
                // is scaled by 0.25.
                if (length > allowed)
                    node.m_x = length > 0.0f ? centre + offset * (allowed / length) : centre;
                if (c.collisionSphereRadius > 0.0f && normal.length2() > 0.0f)
                {
                    // The sphere sits behind the anchor, its nearest surface
                    // collisionSphereDistance away: distance 0.1 and radius 1 put the centre 1.1
                    // back. This holds for normals of unit length.
                    const btVector3 sphere = anchor - normal * (c.collisionSphereDistance + c.collisionSphereRadius);
                    offset = node.m_x - sphere;
                    const btScalar distance = offset.length();
                    // A particle inside is pushed out to the surface, or along the normal when it
                    // sits exactly at the centre. Coming last, the sphere wins over the distance
                    // limit where the two disagree.
                    if (distance < c.collisionSphereRadius)
                        node.m_x = sphere + (distance > 0.0f ? offset * (c.collisionSphereRadius / distance) : normal * c.collisionSphereRadius);
                }
                // The correction counts as motion during the step: 0.02 moved in 0.01 seconds adds
                // 2 to the velocity.
                if (node.m_x != before)
                    node.m_v += (node.m_x - before) * inverse;
            }
        }

        // Copies the cloth into the buffers named in the description, skipping those that are
        // null. The pointers are kept from creation and written at each FinishCloths, so the
        // buffers must live as long as the cloth.
        void WriteMeshData(Cloth& cloth)
        {
            const MeshData& data = cloth.description.meshData;
            const btSoftBody& body = *cloth.body;
            const uint32_t vertices = std::min((uint32_t)body.m_nodes.size(), data.maxVertices);
            for (uint32_t i = 0; i < vertices; i++)
            {
                const btSoftBody::Node& node = body.m_nodes[i];
                if (data.positions != nullptr)
                {
                    // Written through a float pointer, so base and stride must keep floats
                    // aligned. Indices go through memcpy and need no alignment.
                    float* p = reinterpret_cast<float*>(static_cast<char*>(data.positions) + (size_t)i * data.positionStrideBytes);
                    p[0] = node.m_x.x();
                    p[1] = node.m_x.y();
                    p[2] = node.m_x.z();
                }
                if (data.normals != nullptr)
                {
                    float* n = reinterpret_cast<float*>(static_cast<char*>(data.normals) + (size_t)i * data.normalStrideBytes);
                    n[0] = node.m_n.x();
                    n[1] = node.m_n.y();
                    n[2] = node.m_n.z();
                }
            }
            if (data.vertexCount != nullptr)
                *data.vertexCount = vertices;
            const bool shortIndices = (data.flags & kMeshData16BitIndices) != 0;
            uint32_t indices = 0;
            if (data.indices != nullptr)
            {
                // Only whole triangles are written: with room for 8 indices, two triangles fill 6
                // and the rest stays untouched.
                for (int f = 0; f < body.m_faces.size() && indices + 3 <= data.maxIndices; f++)
                {
                    for (const btSoftBody::Node* node : body.m_faces[f].m_n)
                    {
                        char* slot = static_cast<char*>(data.indices) + (size_t)indices * data.indexStrideBytes;
                        const uint32_t index = (uint32_t)NodeIndex(body, node);
                        if (shortIndices)
                        {
                            // No bits are lost: a mesh has at most 65536 vertices, and TearOnce
                            // stops there when the buffers are 16-bit.
                            const uint16_t value = (uint16_t)index;
                            std::memcpy(slot, &value, sizeof(value));
                        }
                        else
                            std::memcpy(slot, &index, sizeof(index));
                        indices++;
                    }
                }
            }
            if (data.indexCount != nullptr)
                *data.indexCount = indices;
            if (data.parentIndices != nullptr)
            {
                const uint32_t parents = std::min((uint32_t)cloth.parents.size(), data.maxParentIndices);
                for (uint32_t i = 0; i < parents; i++)
                {
                    char* slot = static_cast<char*>(data.parentIndices) + (size_t)i * data.parentIndexStrideBytes;
                    if (shortIndices)
                    {
                        const uint16_t value = (uint16_t)cloth.parents[i];
                        std::memcpy(slot, &value, sizeof(value));
                    }
                    else
                        std::memcpy(slot, &cloth.parents[i], sizeof(uint32_t));
                }
                if (data.parentIndexCount != nullptr)
                    *data.parentIndexCount = parents;
            }
        }

        // The full check, made at creation. The single-value setters test for finite values alone,
        // which is why ApplyConfiguration clamps some of them again.
        bool ValidDescription(const ClothDescription& d)
        {
            // Tested separately because infinity would pass the comparisons below that have no
            // upper bound, such as the one on density.
            const float values[] = { d.thickness, d.selfCollisionThickness, d.density, d.bendingStiffness, d.stretchingStiffness, d.hardStretchLimitationFactor,
                                     d.dampingCoefficient, d.friction, d.pressure, d.tearFactor, d.collisionResponseCoefficient,
                                     d.attachmentResponseCoefficient, d.attachmentTearFactor, d.wakeUpCounter, d.sleepLinearVelocity, d.relativeGridSpacing };
            for (float value : values)
                if (!std::isfinite(value))
                    return false;
            // The collision group is used as a shift in a 32-bit mask and as an index into the
            // scene's table, hence 0 to 31.
            return d.clothMesh != nullptr && FiniteClothVector(d.globalPose.position) && FiniteClothVector(d.externalAcceleration) && FiniteClothVector(d.windAcceleration) && d.thickness >= 0.0f &&
                   d.density > 0.0f && d.bendingStiffness >= 0.0f && d.bendingStiffness <= 1.0f && d.stretchingStiffness > 0.0f && d.stretchingStiffness <= 1.0f &&
                   d.dampingCoefficient >= 0.0f && d.dampingCoefficient <= 1.0f && d.friction >= 0.0f && d.friction <= 1.0f && d.pressure >= 0.0f &&
                   d.tearFactor >= 1.0f && d.attachmentTearFactor >= 1.0f && d.collisionGroup >= 0 && d.collisionGroup < 32 && d.solverIterations >= 1;
        }
    }

    namespace Detail
    {
        // Empties the scene of its cloths. Each is taken off the list before it is freed, so the
        // list holds no dead pointer. Unlike ReleaseCloth it takes no lock itself.
        void ReleaseCloths(Scene& scene)
        {
            while (!scene.cloths.empty())
            {
                Cloth* cloth = scene.cloths.back();
                scene.cloths.pop_back();
                ReleaseClothRecord(cloth);
            }
        }

        // To be called while the shape and its actor are still whole, since LetGo reads both.
        void ForgetClothShape(Scene& scene, const Shape& shape)
        {
            for (Cloth* cloth : scene.cloths)
            {
                // The distance cache knows its cells by the address of the collision shape. Left
                // in place, they could be mistaken for those of a new shape allocated at the same
                // address.
                cloth->info->m_sparsesdf.RemoveReferences(shape.collisionShape);
                // The index stays put after an erase because the next attachment has slid into its
                // place.
                for (size_t i = 0; i < cloth->attachments.size();)
                {
                    if (cloth->attachments[i].shape == &shape)
                    {
                        LetGo(*cloth, cloth->attachments[i]);
                        cloth->attachments.erase(cloth->attachments.begin() + i);
                    }
                    else
                        i++;
                }
            }
        }

        // Belongs before the step. Gravity is worked out anew here, so changes to the scene's
        // gravity, to kClothGravity or to the external acceleration take effect without further
        // calls. Gravity (0,-9.8,0) with an acceleration of (2,0,0) gives (2,-9.8,0).
        void PrepareCloths(Scene& scene)
        {
            for (Cloth* cloth : scene.cloths)
            {
                const Vector3f gravity = (cloth->description.flags & kClothGravity) != 0 ? scene.gravity : Vector3f(0.0f, 0.0f, 0.0f);
                cloth->info->m_gravity = ToBullet(gravity + cloth->description.externalAcceleration);
            }
        }

        // Belongs after the step. Constraints come first, so that tearing judges the corrected
        // positions, and writing comes last, so that the buffers already show a vertex split in
        // this step.
        void FinishCloths(Scene& scene, float seconds)
        {
            for (Cloth* cloth : scene.cloths)
            {
                if (cloth->inWorld)
                {
                    ApplyConstraints(*cloth, seconds);
                    TearOnce(*cloth);
                    // Bullet leaves this to the user of the cache; without it, cells the cloth has
                    // long left would pile up.
                    cloth->info->m_sparsesdf.GarbageCollect();
                }
                // Also for cloths outside the world, so that positions set on a sleeping or static
                // cloth reach the caller's buffers.
                WriteMeshData(*cloth);
            }
        }

        // Filter for pairs of collision objects. Cloths are recognised by the tag CreateCloth sets
        // on the body; pairs without one are let through, as they are not for this function to
        // judge.
        bool ClothMayCollide(const btCollisionObject* a, const btCollisionObject* b)
        {
            const btSoftBody* softA = btSoftBody::upcast(a);
            const btSoftBody* softB = btSoftBody::upcast(b);
            const Cloth* clothA = softA != nullptr ? static_cast<const Cloth*>(softA->m_tag) : nullptr;
            const Cloth* clothB = softB != nullptr ? static_cast<const Cloth*>(softB->m_tag) : nullptr;
            if (clothA == nullptr && clothB == nullptr)
                return true;
            // After the swap A is a cloth. The objects are swapped too, because b is used below as
            // the other party.
            if (clothA == nullptr)
                std::swap(a, b), std::swap(clothA, clothB);
            if ((clothA->description.flags & (kClothDisableCollision | kClothStatic)) != 0)
                return false;
            const Scene& scene = *clothA->scene;
            // The row of one group is tested for the bit of the other: for groups 3 and 5, row 3
            // is masked with 32.
            if (clothB != nullptr)
                return (clothB->description.flags & (kClothDisableCollision | kClothStatic)) == 0 &&
                       (scene.groupCollision[clothA->description.collisionGroup] & (1u << clothB->description.collisionGroup)) != 0;
            const Actor* actor = ActorOf(b);
            // An object that belongs to no actor collides with the cloth; an actor with its
            // collision disabled does not.
            if (actor == nullptr || (actor->flags & kActorDisableCollision) != 0)
                return actor != nullptr ? false : true;
            // Some solid shape of the actor whose group meets the cloth's.
            for (const Shape* shape : actor->shapes)
            {
                // The answer is for the whole object: one matching shape lets the pair through,
                // and trigger shapes do not count.
                if ((shape->description.flags & kShapeTrigger) == 0 && ShapeOnObject(*shape, b) &&
                    (scene.groupCollision[clothA->description.collisionGroup] & (1u << shape->description.group)) != 0)
                    return true;
            }
            return false;
        }
    }

    // Checks the whole description before the first store, so a refused mesh leaves nothing in the
    // stream. The layout is tag, flags, vertex count, triangle count, the points as three floats
    // each, then the triangles as 32-bit indices.
    bool CookClothMesh(const ClothMeshDescription& description, Stream& stream)
    {
        Detail::CountCall();
        if (!IsCookingInitialized())
            return RefuseCloth("Cooking has not started");
        const bool shortIndices = (description.flags & kClothMesh16BitIndices) != 0;
        const int indexSize = shortIndices ? 2 : 4;
        // The least strides are one packed element: 12 bytes for a point, and 6 or 12 for a
        // triangle with 16-bit or 32-bit indices.
        if (description.vertexCount < 1 || description.vertexCount > kMaxClothVertices || description.triangleCount < 1 || description.points == nullptr ||
            description.triangles == nullptr || description.pointStrideBytes < 12 || description.triangleStrideBytes < 3 * indexSize)
            return RefuseCloth("Invalid cloth mesh description");
        for (int i = 0; i < description.vertexCount; i++)
        {
            float p[3];
            // Copied out because the caller's stride need not keep the floats aligned.
            std::memcpy(p, At(description.points, description.pointStrideBytes, i), sizeof(p));
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                return RefuseCloth("Invalid cloth mesh description");
        }
        // Gathered and widened to 32 bits here, and stored only once the last index has been
        // checked.
        Detail::Vector<uint32_t> triangles;
        triangles.reserve((size_t)description.triangleCount * 3);
        for (int t = 0; t < description.triangleCount; t++)
        {
            const char* triangle = At(description.triangles, description.triangleStrideBytes, t);
            for (int k = 0; k < 3; k++)
            {
                uint32_t index = 0;
                if (shortIndices)
                {
                    uint16_t value;
                    std::memcpy(&value, triangle + 2 * k, sizeof(value));
                    index = value;
                }
                else
                    std::memcpy(&index, triangle + 4 * k, sizeof(index));
                if (index >= (uint32_t)description.vertexCount)
                    return RefuseCloth("Invalid cloth mesh description");
                triangles.push_back(index);
            }
        }
        stream.StoreDword(kClothMeshTag);
        // Other flag bits are dropped. The 16-bit flag just records how the input came: the stored
        // indices are 32 bits wide either way.
        stream.StoreDword(description.flags & (kClothMesh16BitIndices | kClothMeshTearable));
        stream.StoreDword((uint32_t)description.vertexCount);
        stream.StoreDword((uint32_t)description.triangleCount);
        for (int i = 0; i < description.vertexCount; i++)
            stream.StoreBuffer(At(description.points, description.pointStrideBytes, i), 12);
        stream.StoreBuffer(triangles.data(), (uint32_t)(triangles.size() * sizeof(uint32_t)));
        return true;
    }

    // Reads what CookClothMesh wrote, in the same order, and checks it again, since a stream may
    // be cut short or hold something else. On failure the partly filled mesh is freed, the error
    // reported and null returned.
    ClothMesh* CreateClothMesh(SDK* sdk, Stream& stream)
    {
        Detail::CountCall();
        if (sdk == nullptr)
            return nullptr;
        uint32_t header[4];
        if (!stream.ReadBuffer(header, sizeof(header)) || header[0] != kClothMeshTag || header[2] < 1 || header[2] > (uint32_t)kMaxClothVertices || header[3] < 1)
        {
            RefuseCloth("Invalid cooked cloth mesh");
            return nullptr;
        }
        ClothMesh* mesh = Detail::New<ClothMesh>();
        mesh->flags = header[1];
        mesh->users = 0;
        bool valid = true;
        // 5000 vertices are read as one block of 4096 and one of 904. The first failed read or bad
        // value ends this loop and skips the next.
        for (uint32_t done = 0; valid && done < header[2];)
        {
            const uint32_t block = std::min(kClothReadBlock, header[2] - done);
            float values[kClothReadBlock * 3];
            valid = stream.ReadBuffer(values, block * 3 * sizeof(float));
            for (uint32_t i = 0; valid && i < block * 3; i++)
            {
                valid = std::isfinite(values[i]);
                mesh->points.push_back(values[i]);
            }
            done += block;
        }
        for (uint32_t done = 0; valid && done < header[3];)
        {
            const uint32_t block = std::min(kClothReadBlock, header[3] - done);
            uint32_t indices[kClothReadBlock * 3];
            valid = stream.ReadBuffer(indices, block * 3 * sizeof(uint32_t));
            for (uint32_t i = 0; valid && i < block * 3; i++)
            {
                // CreateCloth passes these to Bullet, which uses them to index the points without
                // a check of its own.
                valid = indices[i] < header[2];
                mesh->triangles.push_back((int)indices[i]);
            }
            done += block;
        }
        if (!valid)
        {
            Detail::Delete(mesh);
            RefuseCloth("Invalid cooked cloth mesh");
            return nullptr;
        }
        sdk->clothMeshCount++;
        return mesh;
    }

    void ReleaseClothMesh(SDK* sdk, ClothMesh* mesh)
    {
        Detail::CountCall();
        if (sdk == nullptr || mesh == nullptr)
            return;
        // Refused instead of deferred: the mesh stays alive, and the caller has to release it
        // again once its cloths are gone.
        if (mesh->users > 0)
        {
            Detail::Report(kErrorInvalidOperation, "Cloth mesh still in use", __FILE__, __LINE__);
            return;
        }
        Detail::Delete(mesh);
        sdk->clothMeshCount--;
    }

    int GetClothMeshCount(const SDK* sdk)
    {
        Detail::CountCall();
        return sdk != nullptr ? sdk->clothMeshCount : 0;
    }

    uint32_t GetClothMeshFlags(const ClothMesh* mesh)
    {
        Detail::CountCall();
        return mesh != nullptr ? mesh->flags : 0;
    }

    int GetClothMeshVertexCount(const ClothMesh* mesh)
    {
        Detail::CountCall();
        return mesh != nullptr ? (int)mesh->points.size() / 3 : 0;
    }

    // Builds the soft body in world space from the mesh, gives it masses and configuration and
    // places it in the world last, when it is complete. The order matters: bending links need the
    // body, and link constants need the masses.
    Cloth* CreateCloth(Scene* scene, const ClothDescription& description)
    {
        Detail::CountCall();
        if (scene == nullptr)
            return nullptr;
        if (!ValidDescription(description))
        {
            RefuseCloth("Invalid cloth description");
            return nullptr;
        }
        const Detail::SceneWriteLock lock(*scene);
        ClothMesh& mesh = *description.clothMesh;
        Cloth* cloth = Detail::New<Cloth>();
        cloth->scene = scene;
        cloth->mesh = &mesh;
        cloth->description = description;
        cloth->sleeping = false;
        cloth->inWorld = false;
        cloth->lastStep = 0.0f;

        // The broadphase and dispatcher are the world's own, so contacts are found in the usual
        // place. Gravity starts at zero here and is filled in by PrepareCloths before a step.
        const btSoftBodyWorldInfo& shared = scene->world->getWorldInfo();
        cloth->info = Detail::New<btSoftBodyWorldInfo>();
        cloth->info->air_density = shared.air_density;
        cloth->info->water_density = shared.water_density;
        cloth->info->water_offset = shared.water_offset;
        cloth->info->water_normal = shared.water_normal;
        cloth->info->m_broadphase = shared.m_broadphase;
        cloth->info->m_dispatcher = shared.m_dispatcher;
        cloth->info->m_sparsesdf.Initialize();
        cloth->info->m_gravity = btVector3(0.0f, 0.0f, 0.0f);

        const btTransform pose = Detail::ToBullet(description.globalPose);
        const int vertexCount = (int)mesh.points.size() / 3;
        Detail::Vector<btScalar> points(mesh.points.size());
        for (int i = 0; i < vertexCount; i++)
        {
            // The pose is baked into the points, so particles live in world space from the start
            // and any later movement is theirs alone.
            const btVector3 p = pose * btVector3(mesh.points[3 * i], mesh.points[3 * i + 1], mesh.points[3 * i + 2]);
            points[3 * i] = p.x();
            points[3 * i + 1] = p.y();
            points[3 * i + 2] = p.z();
        }
        // The last argument turns off Bullet's shuffling of the links, so the same mesh gives the
        // same solving order each time.
        cloth->body = btSoftBodyHelpers::CreateFromTriMesh(*cloth->info, points.data(), mesh.triangles.data(), (int)mesh.triangles.size() / 3, false);
        btSoftBody& body = *cloth->body;
        body.m_tag = cloth;
        body.setUserPointer(nullptr);
        cloth->bending = body.appendMaterial();
        // Adds links between particles two edges apart, which resist folding. Their separate
        // material lets them have a stiffness of their own.
        body.generateBendingConstraints(2, cloth->bending);
        const btScalar area = FaceArea(body);
        // Density is mass per area, spread by the area of the faces: a 2 by 3 sheet at 0.5 weighs
        // 3. A mesh without area takes the density as the mass of each vertex, so 10 vertices at
        // 0.5 weigh 5.
        body.setTotalMass(area > 0.0f ? description.density * area : description.density * (btScalar)vertexCount, area > 0.0f);
        // Sleep is handled by the sleeping flag and by leaving the world, so Bullet must not put
        // the body to rest itself.
        body.setActivationState(DISABLE_DEACTIVATION);
        ApplyConfiguration(*cloth);
        for (int i = 0; i < vertexCount; i++)
            cloth->parents.push_back((uint32_t)i);

        mesh.users++;
        scene->cloths.push_back(cloth);
        // A counter of zero or less creates the cloth asleep, and PlaceInWorld then leaves it out
        // of the world.
        if (description.wakeUpCounter <= 0.0f)
            cloth->sleeping = true;
        PlaceInWorld(*cloth);
        return cloth;
    }

    void ReleaseCloth(Scene* scene, Cloth* cloth)
    {
        Detail::CountCall();
        // The scene check also makes the search below certain to find the cloth; erasing at the
        // end of the list would be undefined.
        if (scene == nullptr || cloth == nullptr || cloth->scene != scene)
            return;
        const Detail::SceneWriteLock lock(*scene);
        scene->cloths.erase(std::find(scene->cloths.begin(), scene->cloths.end(), cloth));
        ReleaseClothRecord(cloth);
    }

    int GetClothCount(const Scene* scene)
    {
        Detail::CountCall();
        return scene != nullptr ? (int)scene->cloths.size() : 0;
    }

    // Indices follow creation order and move down when an earlier cloth is released, so they are
    // no lasting handle.
    Cloth* GetCloth(const Scene* scene, int index)
    {
        Detail::CountCall();
        return scene != nullptr && index >= 0 && index < (int)scene->cloths.size() ? scene->cloths[index] : nullptr;
    }

    Scene* GetScene(const Cloth* cloth)
    {
        Detail::CountCall();
        return cloth != nullptr ? cloth->scene : nullptr;
    }

    ClothMesh* GetClothMesh(const Cloth* cloth)
    {
        Detail::CountCall();
        return cloth != nullptr ? cloth->mesh : nullptr;
    }

    void* GetClothUserData(const Cloth* cloth)
    {
        Detail::CountCall();
        return cloth != nullptr ? cloth->description.userData : nullptr;
    }

    // Counts the particles of the body, so it grows as the cloth tears. Arrays passed to the
    // functions that set positions or constraints need this many entries.
    int GetClothVertexCount(const Cloth* cloth)
    {
        Detail::CountCall();
        return cloth != nullptr ? cloth->body->m_nodes.size() : 0;
    }

    uint32_t GetClothFlags(const Cloth* cloth)
    {
        Detail::CountCall();
        return cloth != nullptr ? cloth->description.flags : 0;
    }

    // Replaces the whole set of flags. Changing kClothStatic moves the cloth into or out of the
    // world through PlaceInWorld.
    void SetClothFlags(Cloth* cloth, uint32_t flags)
    {
        Detail::CountCall();
        if (cloth == nullptr)
            return;
        const Detail::SceneWriteLock lock(*cloth->scene);
        const uint32_t before = cloth->description.flags;
        cloth->description.flags = flags;
        ApplyConfiguration(*cloth);
        PlaceInWorld(*cloth);
        // Pairs are found again under the new collision flags.
        if (cloth->inWorld && ((before ^ flags) & kClothDisableCollision) != 0)
        {
            cloth->scene->world->removeSoftBody(cloth->body);
            cloth->scene->world->addSoftBody(cloth->body);
        }
    }

// Makes a setter and getter pair for one description field. The setter refuses values that are not
// finite, stores the rest and applies the whole configuration again. The getter returns what was
// stored, not what Bullet was given: a stretching stiffness of 3 reads back as 3 while the
// material gets 1.
#define DUROZ_CLOTH_VALUE(Name, field)                                   \
    void SetCloth##Name(Cloth* cloth, float value)                       \
    {                                                                    \
        Detail::CountCall();                                             \
        if (cloth == nullptr || RefuseValue(value))                      \
            return;                                                      \
        const Detail::SceneWriteLock lock(*cloth->scene);                \
        cloth->description.field = value;                                \
        ApplyConfiguration(*cloth);                                      \
    }                                                                    \
    float GetCloth##Name(const Cloth* cloth)                             \
    {                                                                    \
        Detail::CountCall();                                             \
        return cloth != nullptr ? cloth->description.field : 0.0f;       \
    }

    DUROZ_CLOTH_VALUE(Thickness, thickness)
    DUROZ_CLOTH_VALUE(SelfCollisionThickness, selfCollisionThickness)
    DUROZ_CLOTH_VALUE(BendingStiffness, bendingStiffness)
    DUROZ_CLOTH_VALUE(StretchingStiffness, stretchingStiffness)
    DUROZ_CLOTH_VALUE(DampingCoefficient, dampingCoefficient)
    DUROZ_CLOTH_VALUE(Friction, friction)
    DUROZ_CLOTH_VALUE(Pressure, pressure)
    DUROZ_CLOTH_VALUE(TearFactor, tearFactor)
    DUROZ_CLOTH_VALUE(AttachmentTearFactor, attachmentTearFactor)
    DUROZ_CLOTH_VALUE(CollisionResponseCoefficient, collisionResponseCoefficient)
    DUROZ_CLOTH_VALUE(AttachmentResponseCoefficient, attachmentResponseCoefficient)
#undef DUROZ_CLOTH_VALUE

    float GetClothDensity(const Cloth* cloth)
    {
        Detail::CountCall();
        return cloth != nullptr ? cloth->description.density : 0.0f;
    }

    void SetClothExternalAcceleration(Cloth* cloth, const Vector3f& acceleration)
    {
        Detail::CountCall();
        if (cloth == nullptr)
            return;
        if (!FiniteClothVector(acceleration))
        {
            RefuseCloth("Cloth values must be finite");
            return;
        }
        // Storing it is enough: PrepareCloths adds it to the gravity before the next step.
        cloth->description.externalAcceleration = acceleration;
    }

    Vector3f GetClothExternalAcceleration(const Cloth* cloth)
    {
        Detail::CountCall();
        return cloth != nullptr ? cloth->description.externalAcceleration : Vector3f();
    }

    // No cloth at all counts as asleep.
    bool IsClothSleeping(const Cloth* cloth)
    {
        Detail::CountCall();
        return cloth == nullptr || cloth->sleeping;
    }

    void PutClothToSleep(Cloth* cloth)
    {
        Detail::CountCall();
        if (cloth == nullptr)
            return;
        const Detail::SceneWriteLock lock(*cloth->scene);
        cloth->sleeping = true;
        // Velocities are cleared so that the cloth starts from rest when it is woken, instead of
        // resuming its old motion.
        for (int i = 0; i < cloth->body->m_nodes.size(); i++)
            cloth->body->m_nodes[i].m_v = btVector3(0.0f, 0.0f, 0.0f);
        PlaceInWorld(*cloth);
    }

    // Puts the cloth back in the world unless it is static; a static one is marked awake but stays
    // out.
    void WakeUpCloth(Cloth* cloth, float wakeCounter)
    {
        Detail::CountCall();
        if (cloth == nullptr || RefuseValue(wakeCounter))
            return;
        const Detail::SceneWriteLock lock(*cloth->scene);
        cloth->description.wakeUpCounter = wakeCounter;
        cloth->sleeping = false;
        PlaceInWorld(*cloth);
    }

    void AttachClothToShape(Cloth* cloth, Shape* shape, uint32_t attachmentFlags)
    {
        Detail::CountCall();
        if (cloth == nullptr || shape == nullptr || shape->actor->scene != cloth->scene)
            return;
        const Detail::SceneWriteLock lock(*cloth->scene);
        // One attachment per shape. A second pass over pinned particles would record their mass as
        // zero, and detaching could then not give the true mass back.
        for (Cloth::Attachment& attachment : cloth->attachments)
            if (attachment.shape == shape)
                return;
        btSoftBody& body = *cloth->body;
        btRigidBody* rigid = shape->actor->body;
        Cloth::Attachment attachment;
        attachment.shape = shape;
        // Without a rigid body there is nothing to anchor to, so the particles are fixed in space
        // instead.
        attachment.pinned = rigid == nullptr;
        for (int i = 0; i < body.m_nodes.size(); i++)
        {
            if (!PointInShape(*shape, body.m_nodes[i].m_x, cloth->description.thickness))
                continue;
            attachment.nodes.push_back(i);
            if (attachment.pinned)
            {
                // The mass must be read before it is set to zero. The velocity is cleared too,
                // because Bullet moves even a particle of zero mass along by its velocity.
                attachment.masses.push_back(body.getMass(i));
                body.setMass(i, 0.0f);
                body.m_nodes[i].m_v = btVector3(0.0f, 0.0f, 0.0f);
            }
            else
            {
                // The point is stored in the body's own frame, so it travels and turns with the
                // body. The false leaves collisions between the cloth and that body on.
                const btVector3 local = rigid->getWorldTransform().inverse() * body.m_nodes[i].m_x;
                body.appendAnchor(i, rigid, local, false, (attachmentFlags & kClothAttachmentTwoWay) != 0 ? 1.0f : 0.0f);
            }
        }
        cloth->attachments.push_back(attachment);
    }

    void DetachClothFromShape(Cloth* cloth, Shape* shape)
    {
        Detail::CountCall();
        if (cloth == nullptr || shape == nullptr)
            return;
        const Detail::SceneWriteLock lock(*cloth->scene);
        for (size_t i = 0; i < cloth->attachments.size(); i++)
        {
            if (cloth->attachments[i].shape != shape)
                continue;
            LetGo(*cloth, cloth->attachments[i]);
            cloth->attachments.erase(cloth->attachments.begin() + i);
            // A shape has one attachment at most, so the search can stop here, and the index need
            // not survive the erase.
            return;
        }
    }

    int GetClothAttachmentCount(const Cloth* cloth)
    {
        Detail::CountCall();
        return cloth != nullptr ? (int)cloth->attachments.size() : 0;
    }

    // Spreads a push over the particles near a point. Impulses and velocity changes act on the
    // velocities at once, while forces and accelerations are gathered by Bullet for the next step.
    void AddClothForceAtPosition(Cloth* cloth, const Vector3f& position, const Vector3f& force, float radius, ForceMode mode)
    {
        Detail::CountCall();
        if (cloth == nullptr)
            return;
        if (!FiniteClothVector(position) || !FiniteClothVector(force) || !std::isfinite(radius))
        {
            RefuseCloth("Cloth values must be finite");
            return;
        }
        const Detail::SceneWriteLock lock(*cloth->scene);
        btSoftBody& body = *cloth->body;
        const btVector3 centre = Detail::ToBullet(position);
        const btVector3 push = Detail::ToBullet(force);
        int nearest = -1;
        btScalar nearestDistance = 0.0f;
        for (int i = 0; i < body.m_nodes.size(); i++)
        {
            const btScalar distance = (body.m_nodes[i].m_x - centre).length();
            // The first particle is taken whatever its distance, so one is found as long as the
            // cloth has particles. Ties go to the lower index.
            if (nearest < 0 || distance < nearestDistance)
            {
                nearest = i;
                nearestDistance = distance;
            }
        }
        // Within the radius the share falls off in a straight line: at distance 0.5 of radius 2 it
        // is 0.75, and at the edge zero. The shares are not scaled to add up to one, so more
        // particles in reach means more push in total.
        for (int i = 0; i < body.m_nodes.size(); i++)
        {
            btSoftBody::Node& node = body.m_nodes[i];
            const btScalar distance = (node.m_x - centre).length();
            // Without a radius the nearest particle takes it all.
            const btScalar weight = radius > 0.0f ? (distance < radius ? 1.0f - distance / radius : 0.0f) : (i == nearest ? 1.0f : 0.0f);
            // Pinned particles do not take part, and the acceleration case below can divide by the
            // inverse mass.
            if (weight <= 0.0f || node.m_im <= 0.0f)
                continue;
            const btVector3 part = push * weight;
            switch (mode)
            {
                case kForceModeImpulse:
                case kForceModeSmoothImpulse:
                    // Impulse times inverse mass: 3 on a particle of mass 2 adds 1.5 to its
                    // velocity.
                    node.m_v += part * node.m_im;
                    break;
                case kForceModeVelocityChange:
                case kForceModeSmoothVelocityChange:
                    node.m_v += part;
                    break;
                case kForceModeAcceleration:
                    // Turned into a force by multiplying with the mass, written as a division by
                    // its inverse: 10 on a particle of mass 2 becomes 20.
                    body.addForce(part / node.m_im, i);
                    break;
                default:
                    body.addForce(part, i);
                    break;
            }
        }
    }

    // Moves the cloth outright and leaves it at rest. The array needs an entry for each particle,
    // those added by tearing included. The links keep their rest lengths, so a stretched layout
    // pulls back in the next step.
    void SetClothPositions(Cloth* cloth, const void* positions, int strideBytes)
    {
        Detail::CountCall();
        if (cloth == nullptr || positions == nullptr)
            return;
        const Detail::SceneWriteLock lock(*cloth->scene);
        btSoftBody& body = *cloth->body;
        for (int i = 0; i < body.m_nodes.size(); i++)
        {
            float p[3];
            std::memcpy(p, At(positions, strideBytes, i), sizeof(p));
            // The previous position is set as well, because Bullet derives velocities from the
            // difference and would take the jump for fast motion.
            body.m_nodes[i].m_x = body.m_nodes[i].m_q = btVector3(p[0], p[1], p[2]);
            body.m_nodes[i].m_v = btVector3(0.0f, 0.0f, 0.0f);
        }
    }

    namespace
    {
        // Sizes the array to the present particle count and reads that many entries, so the caller
        // must supply one for each particle.
        void ReadVectors(const Cloth& cloth, const void* values, int strideBytes, Detail::Vector<btVector3>& into)
        {
            const int count = cloth.body->m_nodes.size();
            into.resize(count);
            for (int i = 0; i < count; i++)
            {
                float v[3];
                std::memcpy(v, At(values, strideBytes, i), sizeof(v));
                into[i] = btVector3(v[0], v[1], v[2]);
            }
        }
    }

    namespace
    {
        // The member pointer picks which of the cloth's arrays to fill, so positions and normals
        // share the checks and the lock.
        void SetConstrainVectors(Cloth* cloth, const void* values, int strideBytes, Detail::Vector<btVector3> Cloth::*member)
        {
            Detail::CountCall();
            if (cloth == nullptr || values == nullptr)
                return;
            const Detail::SceneWriteLock lock(*cloth->scene);
            ReadVectors(*cloth, values, strideBytes, cloth->*member);
        }
    }

    void SetClothConstrainPositions(Cloth* cloth, const void* positions, int strideBytes)
    {
        SetConstrainVectors(cloth, positions, strideBytes, &Cloth::constrainPositions);
    }

    void SetClothConstrainNormals(Cloth* cloth, const void* normals, int strideBytes)
    {
        SetConstrainVectors(cloth, normals, strideBytes, &Cloth::constrainNormals);
    }

    void SetClothConstrainCoefficients(Cloth* cloth, const ClothConstrainCoefficients* coefficients, int strideBytes)
    {
        Detail::CountCall();
        if (cloth == nullptr || coefficients == nullptr)
            return;
        const Detail::SceneWriteLock lock(*cloth->scene);
        // As with the vectors, the count is the present one: after a tear, the new particles have
        // no coefficients until this is called again.
        const int count = cloth->body->m_nodes.size();
        cloth->coefficients.resize(count);
        for (int i = 0; i < count; i++)
            std::memcpy(&cloth->coefficients[i], At(coefficients, strideBytes, i), sizeof(ClothConstrainCoefficients));
    }
}
