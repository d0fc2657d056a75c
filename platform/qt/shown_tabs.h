#pragma once
// Tab strips with hidden tabs (a page reached only by a command, a page moved into a window of its own, a
// preferences tab kept out of sight). Qt's strip steps onto a hidden tab by the wheel, the arrow keys
// and Ctrl+Tab, and a hidden last tab disables its right scroll arrow while tabs wait beyond the strip's
// right end (a middle one stops the arrows short). Here every input steps over hidden tabs:
// - the scroll arrows bring the next shown tab beyond the strip's edge into view, and are enabled while
//   one waits there;
// - the wheel and the arrow keys (the strip holding the focus) choose the next shown tab, as Qt's do
//   the next tab; a touchpad's wheel scrolls the strip as Qt's does;
// - Ctrl+Tab and Ctrl+Shift+Tab in the tab control's pages go round the shown tabs.
// A hidden tab's page is still brought to the front by the program's own commands.

#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

class QToolButton;

namespace vendrel {

class TShownTabBar : public QTabBar {
public:
    explicit TShownTabBar(QWidget* Parent);

    // The first shown, enabled tab after From in the direction Step (+1 or -1); -1 when there is none.
    int NextShown(int From, int Step) const;

protected:
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void tabLayoutChange() override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The strip's part between its scroll arrows where tabs show.
    QRect tabsArea() const;
    // Brings the next shown tab beyond the area's right (Right) or left end into view.
    void scrollToNext(bool Right);
    // Moves the tabs by Pixels (positive: the tabs move left, showing those beyond the right end).
    void scrollBy(int Pixels);
    // Each arrow is enabled while a shown tab waits beyond its end: set once control is back in the
    // event loop, after Qt's own setting.
    void requestArrows();
    void fitArrows();

    QPointer<QToolButton> left_;
    QPointer<QToolButton> right_;
    QPoint wheelAngle_; // the wheel's turn not yet made a step
    bool fitting_ = false;
    bool fitRequested_ = false;
};

// A tab control over a TShownTabBar (or a strip derived from it).
class TShownTabWidget : public QTabWidget {
public:
    explicit TShownTabWidget(QWidget* Parent, TShownTabBar* Bar = nullptr);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};

} // namespace vendrel
