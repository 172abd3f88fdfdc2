// The long-lived objects of three layers (the scene's holders, the view composites) are
// defined in three files whose order of destruction the link decides, not C++: each must
// release what it holds whatever has gone before it. Run under the sanitizers, a release
// that reached into an object already gone shows as a use after free.
#include "scene/holders.h"
#include "views/view_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

// A lit scene with a mesh seen by an open perspective composite, made as start-up and the
// view's opening make them, from objects that can be destroyed one at a time.
struct Objects {
    std::unique_ptr<SceneRoot> scene = std::make_unique<SceneRoot>();
    std::unique_ptr<FrameHolder> meshFrame = std::make_unique<FrameHolder>();
    std::unique_ptr<MeshHolder> mesh = std::make_unique<MeshHolder>();
    std::unique_ptr<LightHolder> spot = std::make_unique<LightHolder>();
    std::unique_ptr<ViewWindow> view = std::make_unique<ViewWindow>();

    Objects() {
        EXPECT_EQ(scene->createScene(), 1);
        EXPECT_EQ(meshFrame->createFrame(*scene, scene->root), 1);
        EXPECT_EQ(mesh->createMeshBuilder(*scene), 1);
        EXPECT_EQ(meshFrame->addVisual(*mesh), 1);
        rm::IDirect3DRMMeshBuilder* builder = mesh->meshBuilder;
        for (const rm::D3DVECTOR& p : {rm::D3DVECTOR{-1, 0, -1}, {0, 0, 1}, {1, 0, -1}})
            builder->AddVertex(p.x, p.y, p.z);
        builder->AddNormal(0, 1, 0);
        rm::IDirect3DRMFace* face = nullptr;
        EXPECT_EQ(builder->CreateFace(&face), rm::D3DRM_OK);
        for (platform::DWORD corner = 0; corner < 3; ++corner)
            face->AddVertexAndNormalIndexed(corner, 0);
        builder->AddFace(face);
        face->Release();
        EXPECT_EQ(view->openWithoutWindow(*scene, 64, 64, 24), 1);
        setUpPerspectiveView(*view, *scene, *spot);
        EXPECT_EQ(view->renderScene(), 1);
    }

    void destroy(char which) {
        switch (which) {
        case 's':
            scene.reset();
            break;
        case 'f':
            meshFrame.reset();
            break;
        case 'm':
            mesh.reset();
            break;
        case 'l':
            spot.reset();
            break;
        case 'v':
            view.reset();
            break;
        }
    }
};

TEST(ReleaseOrder, EveryOrderOfTheScenesHoldersAndTheCompositeIsSafe) {
    std::string order = "flmsv"; // the scene, its mesh frame and mesh, the spot, the view
    do {
        SCOPED_TRACE("destroyed in the order " + order);
        Objects objects;
        for (char which : order)
            objects.destroy(which);
    } while (std::next_permutation(order.begin(), order.end()));
}

} // namespace
