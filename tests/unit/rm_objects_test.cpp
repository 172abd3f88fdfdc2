// The engine's objects: frame transforms, the frame tree, mesh builder and face indices.
#include "rm/d3drm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

namespace {

using namespace rm;

// A quarter turn in radians.
constexpr float quarter = std::numbers::pi_v<float> / 2;

// Points are row vectors multiplied from the left, so the translation sits in the fourth row, and
// in a product of matrices the left one acts first. There is no division by w, so this suits only
// matrices that keep w at 1.
D3DVECTOR apply(const D3DRMMATRIX4D& m, D3DVECTOR p) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

void expectNear(D3DVECTOR actual, D3DVECTOR expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
    EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

// A tolerance of 0 asks for equal values, which the tests use where a matrix must be untouched or
// exactly the identity.
void expectSame(const D3DRMMATRIX4D& a, const D3DRMMATRIX4D& b, float tolerance) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << i << "," << j;
}

// Gives each test a new engine and a root frame, each held by one reference that TearDown drops.
class EngineObjects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Direct3DRMCreate(&engine), D3DRM_OK);
        ASSERT_EQ(engine->CreateFrame(nullptr, &root), D3DRM_OK);
    }
    void TearDown() override {
        // A test that releases the root itself must set it to null, or it would be released a
        // second time here.
        if (root != nullptr)
            root->Release();
        engine->Release();
    }
    // The caller owns the returned reference and must release it; a parent holds another one of
    // its own. A failure is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    IDirect3DRMFrame* makeFrame(IDirect3DRMFrame* parent) {
        IDirect3DRMFrame* frame = nullptr;
        EXPECT_EQ(engine->CreateFrame(parent, &frame), D3DRM_OK);
        return frame;
    }
    IDirect3DRM* engine = nullptr;
    IDirect3DRMFrame* root = nullptr;
};

// A turn by theta about axis, starting from no transform, must carry point to expected.
struct RotationCase {
    D3DVECTOR axis;
    float theta;
    D3DVECTOR point;
    D3DVECTOR expected;
};

TEST_F(EngineObjects, RotationsTurnTheWayOfTheConventions) {
    const float r2 = std::sqrt(0.5f);
    const RotationCase cases[] = {
        {{1, 0, 0}, quarter, {0, 0, 1}, {0, -1, 0}},    {{0, 1, 0}, quarter, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, quarter, {1, 0, 0}, {0, 1, 0}},     {{-1, 0, 0}, quarter, {0, 0, 1}, {0, 1, 0}},
        {{3, 0, 0}, quarter, {0, 0, 1}, {0, -1, 0}},    // the axis length does not matter
        {{1, 1, 0}, 2 * quarter, {1, 0, 0}, {0, 1, 0}}, // half turn about a diagonal
        {{0, 1, 1}, quarter, {0, 1, 1}, {0, 1, 1}},     // a point on the axis stays
        {{0, 1, 1}, quarter, {1, 0, 0}, {0, r2, -r2}},  // (0,1,1)/sqrt2 x (1,0,0)
    };
    IDirect3DRMFrame* frame = makeFrame(root);
    for (const RotationCase& c : cases) {
        // Replacing lets one frame serve all the cases, since nothing of the previous turn
        // remains.
        ASSERT_EQ(frame->AddRotation(D3DRMCOMBINE_REPLACE, c.axis.x, c.axis.y, c.axis.z, c.theta),
                  D3DRM_OK);
        expectNear(apply(frame->transform(), c.point), c.expected);
    }
    const D3DRMMATRIX4D before = frame->transform();
    // An axis of length zero has no direction to turn about. The call is refused and must leave
    // the matrix exactly as it was, hence the tolerance of 0.
    EXPECT_EQ(frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 0, 0, quarter), D3DRMERR_BADVALUE);
    expectSame(frame->transform(), before, 0);
    frame->Release();
}

// AFTER applies the new transform behind the existing one, in the parent's space; BEFORE applies
// it first, in the frame's own space. The same translation and turn are combined both ways to tell
// them apart.
TEST_F(EngineObjects, CombinationsReplaceOrComposeInTheRightOrder) {
    IDirect3DRMFrame* frame = makeFrame(root);
    // A translation followed by a turn about the parent's y axis carries the origin round.
    frame->AddTranslation(D3DRMCOMBINE_REPLACE, 1, 0, 0);
    frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, quarter);
    // The translation takes the origin to (1, 0, 0), and the quarter turn about y, which takes +z
    // to +x, takes +x to -z.
    expectNear(apply(frame->transform(), {0, 0, 0}), {0, 0, -1});
    expectNear(apply(frame->transform(), {0, 0, 1}), {1, 0, -1}); // (1, 0, 1) turned

    // Before: the turn happens first, in the frame's own space, so the origin stays put.
    frame->AddTranslation(D3DRMCOMBINE_REPLACE, 1, 0, 0);
    frame->AddRotation(D3DRMCOMBINE_BEFORE, 0, 1, 0, quarter);
    expectNear(apply(frame->transform(), {0, 0, 0}), {1, 0, 0});
    // The turn takes (0, 0, 1) to (1, 0, 0), and the translation then adds 1 in x.
    expectNear(apply(frame->transform(), {0, 0, 1}), {2, 0, 0});

    // Replace drops everything before it, the translation included.
    frame->AddTranslation(D3DRMCOMBINE_AFTER, 4, 5, 6);
    // A turn by zero about a valid axis is the identity, so with REPLACE it resets the frame. The
    // axis still has to be non-zero, or the call would be refused.
    frame->AddRotation(D3DRMCOMBINE_REPLACE, 1, 0, 0, 0);
    expectSame(frame->transform(), D3DRMMATRIX4D{}, 0);
    frame->AddTranslation(D3DRMCOMBINE_AFTER, 1, 2, 3);
    frame->AddTranslation(D3DRMCOMBINE_AFTER, 1, 1, 1);
    expectNear(apply(frame->transform(), {0, 0, 0}), {2, 3, 4});
    frame->Release();
}

// Turns by whole degrees, as the program's holders make them.
void turn(IDirect3DRMFrame* frame, int ax, int ay, int az) {
    constexpr auto radians = degreesToRadians;
    // Each turn is combined AFTER the ones before it, so all three are about the parent's axes, in
    // the order x, y, z. An angle of 0 adds nothing.
    frame->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, radians(ax));
    frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, radians(ay));
    frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 0, 1, radians(az));
}

TEST_F(EngineObjects, TurnsAreAboutTheParentsFixedAxes) {
    IDirect3DRMFrame* frame = makeFrame(root);
    turn(frame, 30, 10, 0);
    const D3DRMMATRIX4D start = frame->transform();
    // Opposite turns about the same fixed axis, one right after the other, cancel out whatever the
    // frame's starting attitude; only rounding is left, hence the small tolerance.
    turn(frame, 0, 5, 0);
    turn(frame, 0, -5, 0);
    expectSame(frame->transform(), start, 1e-5f);

    frame->AddRotation(D3DRMCOMBINE_REPLACE, 1, 0, 0, 0);
    turn(frame, 5, 0, 0);
    turn(frame, 0, 5, 0);
    const D3DRMMATRIX4D upThenLeft = frame->transform();
    frame->AddRotation(D3DRMCOMBINE_REPLACE, 1, 0, 0, 0);
    turn(frame, 0, 5, 0);
    turn(frame, 5, 0, 0);
    const D3DRMMATRIX4D leftThenUp = frame->transform();
    // Turns about different axes do not commute. For two turns of 5 degrees the largest difference
    // between the orders is about sin(5°) squared, or 0.0076, well above the limit of 0.001 and
    // far above float rounding.
    float largest = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            largest = std::max(largest, std::fabs(upThenLeft.m[i][j] - leftThenUp.m[i][j]));
    EXPECT_GT(largest, 1e-3f);

    // Up, then Left: the second turn is about the world's y, so the frame's +z, first
    // tipped towards -y, then swings towards +x keeping its height.
    const float s = std::sin(5 * std::numbers::pi_v<float> / 180);
    const float c = std::cos(5 * std::numbers::pi_v<float> / 180);
    // The turn up takes +z to (0, -s, c). The turn about y leaves -s alone and splits the
    // remaining c into c * s along x and c * c along z.
    expectNear(apply(upThenLeft, {0, 0, 1}), {c * s, -s, c * c});

    // Four 5-degree turns up make 20 degrees about x.
    frame->AddRotation(D3DRMCOMBINE_REPLACE, 1, 0, 0, 0);
    for (int i = 0; i < 4; ++i)
        turn(frame, 5, 0, 0);
    const float t = 20 * std::numbers::pi_v<float> / 180;
    expectNear(apply(frame->transform(), {0, 0, 1}), {0, -std::sin(t), std::cos(t)});
    frame->Release();
}

// All three frames get a transform that matters to the order, so applying the parents in the wrong
// sequence would give another point.
TEST_F(EngineObjects, WorldTransformAppliesTheFrameThenItsParents) {
    IDirect3DRMFrame* parent = makeFrame(root);
    IDirect3DRMFrame* child = makeFrame(parent);
    root->AddTranslation(D3DRMCOMBINE_REPLACE, 0, 0, 10);
    parent->AddRotation(D3DRMCOMBINE_REPLACE, 0, 1, 0, quarter);
    child->AddTranslation(D3DRMCOMBINE_REPLACE, 0, 0, 1);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->parent(), root);
    // (0,0,0) -> child (0,0,1) -> parent turns +z to +x -> root moves by +10 z.
    expectNear(apply(child->worldTransform(), {0, 0, 0}), {1, 0, 10});
    // transform() stays the frame's own part, relative to its parent, whatever the parents do.
    expectNear(apply(child->transform(), {0, 0, 0}), {0, 0, 1});
    child->Release();
    parent->Release();
}

// Ownership runs down the tree: a frame holds a counted reference to each child, visual and light.
// The counts returned by Release show who still holds what.
TEST_F(EngineObjects, TheTreeHoldsItsChildrenVisualsAndLights) {
    IDirect3DRMMeshBuilder* mesh = nullptr;
    IDirect3DRMLight* light = nullptr;
    ASSERT_EQ(engine->CreateMeshBuilder(&mesh), D3DRM_OK);
    ASSERT_EQ(engine->CreateLightRGB(D3DRMLIGHT_SPOT, 1, 0.5f, 0.25f, &light), D3DRM_OK);
    EXPECT_EQ(light->GetType(), D3DRMLIGHT_SPOT);
    EXPECT_FLOAT_EQ(light->colour().y, 0.5f);

    IDirect3DRMFrame* child = makeFrame(root);
    IDirect3DRMFrame* grandChild = makeFrame(child);
    EXPECT_EQ(child->AddVisual(mesh), D3DRM_OK);
    EXPECT_EQ(child->AddVisual(mesh), D3DRM_OK); // already there: not held twice
    EXPECT_EQ(grandChild->AddLight(light), D3DRM_OK);
    // The callers' references go; the parents' stay.
    EXPECT_EQ(grandChild->Release(), 1u);
    // The one reference left is the root's, which keeps the child alive after the caller has let
    // go.
    EXPECT_EQ(child->Release(), 1u);
    EXPECT_EQ(child->parent(), root);

    EXPECT_EQ(child->DeleteVisual(mesh), D3DRM_OK);
    // One deletion was enough although the visual was added twice, so the second add took no entry
    // of its own.
    EXPECT_EQ(child->DeleteVisual(mesh), D3DRMERR_NOTFOUND);
    // Added again so that the child holds the mesh when it is freed, and has to give that
    // reference back.
    EXPECT_EQ(child->AddVisual(mesh), D3DRM_OK);
    EXPECT_EQ(root->DeleteChild(grandChild), D3DRMERR_NOTFOUND); // not a direct child
    EXPECT_EQ(root->DeleteChild(nullptr), D3DRMERR_NOTFOUND);

    // Taking the child out frees it with its own child; they release the visual and the
    // light, which the test still holds.
    child->AddRef();
    // The child has two references here, the root's and the one just added. Deleting drops the
    // root's, so the child can still be examined below.
    EXPECT_EQ(root->DeleteChild(child), D3DRM_OK);
    EXPECT_EQ(child->parent(), nullptr);
    // The child is still alive but no longer in the root's list, and the list alone decides.
    EXPECT_EQ(root->DeleteChild(child), D3DRMERR_NOTFOUND);
    // Freeing the child also drops the only reference to the grandchild, which in turn lets go of
    // the light.
    EXPECT_EQ(child->Release(), 0u);
    // A count of 0 proves that the freed child gave its reference back; a leaked one would leave 1
    // here.
    EXPECT_EQ(mesh->Release(), 0u);
    EXPECT_EQ(light->Release(), 0u);
}

TEST_F(EngineObjects, AChildHeldElsewhereOutlivesItsParent) {
    IDirect3DRMFrame* child = makeFrame(root);
    root->SetSceneBackground(D3DRMCreateColorRGBA(1, 2, 3, 255));
    // The channels pack with alpha in the top byte, then red, green and blue: 255, 1, 2, 3 gives
    // 0xFF010203.
    EXPECT_EQ(root->GetSceneBackground(), 0xFF010203u);
    // The count falls to 0 although the child is alive, so a child holds no counted reference to
    // its parent. Such a reference would make a cycle that never gets freed.
    EXPECT_EQ(root->Release(), 0u);
    root = nullptr;
    // The parent clears the link as it goes; otherwise worldTransform() below would walk into a
    // freed frame.
    EXPECT_EQ(child->parent(), nullptr);
    expectSame(child->worldTransform(), D3DRMMATRIX4D{}, 0);
    EXPECT_EQ(child->Release(), 0u);
}

// Vertices and normals are numbered separately, so adding them in turn leaves no gaps in either
// sequence.
TEST_F(EngineObjects, MeshBuilderIndicesCountFromZeroInAddingOrder) {
    IDirect3DRMMeshBuilder* mesh = nullptr;
    ASSERT_EQ(engine->CreateMeshBuilder(&mesh), D3DRM_OK);
    EXPECT_EQ(mesh->AddVertex(1, 2, 3), 0);
    EXPECT_EQ(mesh->AddNormal(0, 1, 0), 0);
    EXPECT_EQ(mesh->AddVertex(4, 5, 6), 1);
    EXPECT_EQ(mesh->AddVertex(7, 8, 9), 2);
    EXPECT_EQ(mesh->AddNormal(0, 0, 1), 1);
    EXPECT_EQ(mesh->SetVertex(1, -1, -2, -3), D3DRM_OK);
    // With three vertices the valid indices are 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(mesh->SetVertex(3, 0, 0, 0), D3DRMERR_BADVALUE);
    EXPECT_EQ(mesh->SetNormal(1, 1, 0, 0), D3DRM_OK);
    EXPECT_EQ(mesh->SetNormal(2, 0, 0, 0), D3DRMERR_BADVALUE);
    EXPECT_EQ(mesh->GetVertexCount(), 3);
    EXPECT_EQ(mesh->GetNormalCount(), 2);
    expectNear(mesh->vertex(1), {-1, -2, -3});
    expectNear(mesh->vertex(2), {7, 8, 9});
    expectNear(mesh->normal(1), {1, 0, 0});

    IDirect3DRMFace* first = nullptr;
    IDirect3DRMFace* second = nullptr;
    ASSERT_EQ(mesh->CreateFace(&first), D3DRM_OK);
    ASSERT_EQ(mesh->CreateFace(&second), D3DRM_OK);
    EXPECT_EQ(mesh->GetFaceCount(), 0); // made, not yet added
    // Added in the opposite order to their making, to show that a face's index comes from AddFace
    // and not from CreateFace.
    EXPECT_EQ(mesh->AddFace(second), D3DRM_OK);
    EXPECT_EQ(mesh->AddFace(first), D3DRM_OK);
    // A face can be in its builder only once.
    EXPECT_EQ(mesh->AddFace(first), D3DRMERR_BADVALUE);
    EXPECT_EQ(mesh->face(0), second);
    EXPECT_EQ(mesh->face(1), first);

    // A bad corner changes nothing; good ones append in order.
    struct Corner {
        DWORD vertex, normal;
        HRESULT result;
    };
    // The builder has three vertices and two normals, so vertex 3 and normal 2 are each just out
    // of range. 0xFFFFFFFF would be -1 as a signed int and would slip past a check of the upper
    // bound alone. Three corners are taken: 2/1, 0/0 and 1/1.
    const Corner corners[] = {{2, 1, D3DRM_OK},          {3, 0, D3DRMERR_BADVALUE},
                              {0, 2, D3DRMERR_BADVALUE}, {0xFFFFFFFFu, 0, D3DRMERR_BADVALUE},
                              {0, 0, D3DRM_OK},          {1, 1, D3DRM_OK}};
    for (const Corner& c : corners)
        EXPECT_EQ(first->AddVertexAndNormalIndexed(c.vertex, c.normal), c.result)
            << c.vertex << " " << c.normal;
    ASSERT_EQ(first->GetVertexCount(), 3);
    EXPECT_EQ(first->vertexIndex(0), 2);
    EXPECT_EQ(first->normalIndex(0), 1);
    EXPECT_EQ(first->vertexIndex(2), 1);
    // Fills the face from its three corners up to the limit, so that the next call is refused for
    // the count alone, its indices being valid.
    for (int i = 3; i < MaxFaceCorners; ++i)
        EXPECT_EQ(first->AddVertexAndNormalIndexed(0, 0), D3DRM_OK);
    EXPECT_EQ(first->AddVertexAndNormalIndexed(0, 0), D3DRMERR_BADVALUE);
    EXPECT_EQ(first->GetVertexCount(), MaxFaceCorners);

    EXPECT_EQ(first->SetColorRGB(0.25f, 0.5f, 1), D3DRM_OK);
    expectNear(first->colour(), {0.25f, 0.5f, 1});

    // Faces of another mesh builder are refused.
    IDirect3DRMMeshBuilder* other = nullptr;
    ASSERT_EQ(engine->CreateMeshBuilder(&other), D3DRM_OK);
    IDirect3DRMFace* stranger = nullptr;
    ASSERT_EQ(other->CreateFace(&stranger), D3DRM_OK);
    EXPECT_EQ(mesh->AddFace(stranger), D3DRMERR_BADVALUE);
    other->Release();
    stranger->Release();

    // The scene's records hold their faces past the mesh builder: still safe to use.
    EXPECT_EQ(mesh->Release(), 0u);
    EXPECT_EQ(first->AddVertexAndNormalIndexed(0, 0), D3DRMERR_BADVALUE);
    // The face first is full and would be refused in any case. This one has no corners yet, so its
    // refusal comes from the builder being gone.
    EXPECT_EQ(second->AddVertexAndNormalIndexed(0, 0), D3DRMERR_BADVALUE);
    EXPECT_EQ(first->GetVertexCount(), MaxFaceCorners);
    // The caller's reference is the last one, since the builder dropped its own when it went.
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(second->Release(), 0u);
}

// A face's corners with their normal in one call, and several normals set in one call:
// what the calls one by one leave, checked on two mesh builders side by side; a batch
// with any corner that its call would refuse changes nothing. Each case: the corners the
// face has first, the vertices of the batch, whether it is taken.
TEST_F(EngineObjects, BatchedCornersAndNormalsLeaveWhatTheCallsOneByOneLeave) {
    struct Case {
        const char* name;
        int cornersBefore;
        std::vector<DWORD> vertices;
        bool taken;
    };
    // Each builder has vertices 0 to 4, and a face takes at most eight corners: 6 + 2 fits, 6 + 3
    // does not. In the last case 2 + 6 would fit, so only vertex 5 causes the refusal, and the
    // five good corners before it must not stay behind.
    const Case cases[] = {
        {"a triangle", 0, {0, 1, 2}, true},
        {"eight corners", 0, {0, 1, 2, 3, 4, 0, 1, 2}, true},
        {"after corners added one by one", 3, {4, 3, 2}, true},
        {"up to the last corner", 6, {1, 2}, true},
        {"none", 0, {}, true},
        {"one corner too many", 6, {1, 2, 3}, false},
        {"a vertex the builder does not have", 0, {0, 5, 1}, false},
        {"the last vertex one the builder does not have", 2, {0, 1, 2, 3, 4, 5}, false},
    };
    const float nx = 0.125f, ny = -0.5f, nz = 0.75f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 takes the batched calls, index 1 the single calls it is compared with.
        IDirect3DRMMeshBuilder* meshes[2] = {};
        IDirect3DRMFace* faces[2] = {};
        for (int m = 0; m < 2; ++m) {
            ASSERT_EQ(engine->CreateMeshBuilder(&meshes[m]), D3DRM_OK);
            for (int v = 0; v < 5; ++v)
                meshes[m]->AddVertex(static_cast<float>(v), 0, 0);
            meshes[m]->AddNormal(1, 0, 0);
            ASSERT_EQ(meshes[m]->CreateFace(&faces[m]), D3DRM_OK);
            ASSERT_EQ(meshes[m]->AddFace(faces[m]), D3DRM_OK);
            // The remainder keeps the vertex in range: the sixth corner uses vertex 0 again.
            for (int k = 0; k < c.cornersBefore; ++k)
                ASSERT_EQ(faces[m]->AddVertexAndNormalIndexed(static_cast<DWORD>(k % 5), 0),
                          D3DRM_OK);
        }
        // An empty batch passes a count of 0 and a pointer that may be null, and still succeeds.
        EXPECT_EQ(faces[0]->AddVerticesWithNormal(c.vertices.data(), c.vertices.size(), nx, ny, nz),
                  c.taken ? D3DRM_OK : D3DRMERR_BADVALUE);
        // For a refused batch the second builder gets nothing, so the comparison below shows that
        // the first one kept neither a corner nor a normal from it.
        if (c.taken)
            for (const DWORD vertex : c.vertices) {
                // Every corner gets a normal of its own even though all are equal, so a triangle
                // takes the builder from one normal to four.
                const int normal = meshes[1]->AddNormal(nx, ny, nz);
                EXPECT_EQ(faces[1]->AddVertexAndNormalIndexed(vertex, static_cast<DWORD>(normal)),
                          D3DRM_OK);
            }
        // The counts are asserted because the loops below use one builder's counts to index into
        // both.
        ASSERT_EQ(meshes[0]->GetNormalCount(), meshes[1]->GetNormalCount());
        ASSERT_EQ(faces[0]->GetVertexCount(), faces[1]->GetVertexCount());
        for (int k = 0; k < faces[0]->GetVertexCount(); ++k) {
            EXPECT_EQ(faces[0]->vertexIndex(k), faces[1]->vertexIndex(k)) << k;
            EXPECT_EQ(faces[0]->normalIndex(k), faces[1]->normalIndex(k)) << k;
        }
        // Normals set together, one of them out of range, and one by one.
        const int indices[] = {meshes[0]->GetNormalCount() - 1, 0, 40, 0};
        // A builder here has at most nine normals, one from the start and eight from corners, so
        // 40 is out of range and the call as a whole reports it.
        EXPECT_EQ(meshes[0]->SetNormals(indices, std::size(indices), 0, 0, -1), D3DRMERR_BADVALUE);
        for (const int index : indices)
            meshes[1]->SetNormal(static_cast<DWORD>(index), 0, 0, -1);
        // Just the first two entries are passed, the last normal and normal 0, which both exist.
        EXPECT_EQ(meshes[0]->SetNormals(indices, 2, 0.5f, 0, 0), D3DRM_OK);
        for (std::size_t k = 0; k < 2; ++k)
            meshes[1]->SetNormal(static_cast<DWORD>(indices[k]), 0.5f, 0, 0);
        for (int n = 0; n < meshes[0]->GetNormalCount(); ++n) {
            const D3DVECTOR a = meshes[0]->normal(n);
            const D3DVECTOR b = meshes[1]->normal(n);
            // Both sides were given the same floats, so they are compared exactly, without a
            // tolerance.
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "normal " << n;
        }
        for (int m = 0; m < 2; ++m) {
            meshes[m]->Release();
            faces[m]->Release();
        }
    }
}

// Thousands of faces, vertices and normals: more than one block of each, whose entries must
// keep their addresses and values as the mesh grows, and faces that stay usable whether the
// mesh builder or they go first.
TEST_F(EngineObjects, ManyFacesKeepTheirPlaceAndCornersWhicheverGoesFirst) {
    // The orders in which the references are dropped: the builder before its faces, the faces
    // before the builder, or the builder first and then the faces from last to first.
    enum class Order { BuilderFirst, FacesFirst, FacesBackwardsAfterTheBuilder };
    constexpr int Count = 5000;
    for (const Order order :
         {Order::BuilderFirst, Order::FacesFirst, Order::FacesBackwardsAfterTheBuilder}) {
        IDirect3DRMMeshBuilder* mesh = nullptr;
        ASSERT_EQ(engine->CreateMeshBuilder(&mesh), D3DRM_OK);
        std::vector<IDirect3DRMFace*> faces;
        for (int i = 0; i < Count; ++i) {
            // Values made from the index show an entry that was moved or overwritten. Whole
            // numbers of this size are exact in a float, so they can be compared with ==.
            const auto f = static_cast<float>(i);
            ASSERT_EQ(mesh->AddVertex(f, -f, 0.5f * f), i);
            ASSERT_EQ(mesh->AddNormal(0, f, 1), i);
            IDirect3DRMFace* face = nullptr;
            ASSERT_EQ(mesh->CreateFace(&face), D3DRM_OK);
            ASSERT_EQ(face->AddVertexAndNormalIndexed(static_cast<DWORD>(i), static_cast<DWORD>(i)),
                      D3DRM_OK);
            face->SetColorRGB(f, 0, 1);
            // The builder now holds a second reference to the face beside the caller's.
            ASSERT_EQ(mesh->AddFace(face), D3DRM_OK);
            faces.push_back(face); // the caller's reference, as the scene's records hold one
        }
        // Checked only once everything is added, because it is later growth that could move or
        // damage earlier entries.
        for (int i = 0; i < Count; ++i) {
            const auto f = static_cast<float>(i);
            ASSERT_EQ(mesh->face(i), faces[static_cast<std::size_t>(i)]) << i;
            ASSERT_EQ(mesh->vertex(i).y, -f) << i;
            ASSERT_EQ(mesh->normal(i).y, f) << i;
        }
        // A face made and dropped gives its place to the next one.
        IDirect3DRMFace* dropped = nullptr;
        ASSERT_EQ(mesh->CreateFace(&dropped), D3DRM_OK);
        EXPECT_EQ(dropped->Release(), 0u);
        IDirect3DRMFace* next = nullptr;
        ASSERT_EQ(mesh->CreateFace(&next), D3DRM_OK);
        EXPECT_EQ(next, dropped);
        // The reused place must come back as a new face, with no corners left from its earlier
        // use.
        EXPECT_EQ(next->GetVertexCount(), 0);
        next->Release();

        if (order == Order::FacesFirst) {
            // Each count goes to 1 and not 0, as the builder still holds the face, and the checks
            // below still reach it through the builder.
            for (IDirect3DRMFace* face : faces)
                EXPECT_EQ(face->Release(), 1u);
            EXPECT_EQ(mesh->GetFaceCount(), Count);
            EXPECT_EQ(mesh->face(Count - 1)->vertexIndex(0), Count - 1);
            EXPECT_EQ(mesh->Release(), 0u);
            continue;
        }
        EXPECT_EQ(mesh->Release(), 0u);
        if (order == Order::FacesBackwardsAfterTheBuilder)
            std::reverse(faces.begin(), faces.end());
        for (IDirect3DRMFace* face : faces) {
            // The list may be reversed, so the face's own corner tells which one it is, and its
            // colour must agree.
            const int i = face->vertexIndex(0);
            EXPECT_EQ(face->colour().x, static_cast<float>(i));
            // The face has a single corner, far from full, so the refusal is due to the missing
            // builder.
            EXPECT_EQ(face->AddVertexAndNormalIndexed(0, 0), D3DRMERR_BADVALUE);
            EXPECT_EQ(face->Release(), 0u);
        }
    }
}

TEST_F(EngineObjects, OnlyTheThreeLightKindsAreMade) {
    for (D3DRMLIGHTTYPE type : {D3DRMLIGHT_AMBIENT, D3DRMLIGHT_DIRECTIONAL, D3DRMLIGHT_SPOT}) {
        IDirect3DRMLight* light = nullptr;
        ASSERT_EQ(engine->CreateLightRGB(type, 0.1f, 0.2f, 0.3f, &light), D3DRM_OK);
        EXPECT_EQ(light->GetType(), type);
        expectNear(light->colour(), {0.1f, 0.2f, 0.3f});
        light->Release();
    }
    IDirect3DRMLight* light = nullptr;
    // A point light is refused, and the pointer must stay null so that the caller has nothing to
    // release.
    EXPECT_EQ(engine->CreateLightRGB(D3DRMLIGHT_POINT, 1, 1, 1, &light), D3DRMERR_BADVALUE);
    EXPECT_EQ(light, nullptr);
}

} // namespace
