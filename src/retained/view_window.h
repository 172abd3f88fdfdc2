// The view composite: one per view, with the flags that the main loop's redraw pass reads.
#pragma once

class ViewWindow {
public:
    int needsRedraw = 0; // draw this view in the next redraw pass
    int isOpen = 0;      // window, surfaces and retained-mode objects exist

    ViewWindow() = default;
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;
};

extern ViewWindow topView;
extern ViewWindow bottomView;
extern ViewWindow leftView;
extern ViewWindow rightView;
extern ViewWindow frontView;
extern ViewWindow backView;
extern ViewWindow perspectiveView;

// The orthographic view of a ViewId: 1 top, 2 bottom, 3 left, 4 right, 5 front, 6 back.
ViewWindow& viewWindow(int viewId);

// 0 marks all seven views for redraw; any other value marks the six orthographic views
// only. Closed views are marked as well.
void requestRedraw(int orthographicOnly);
