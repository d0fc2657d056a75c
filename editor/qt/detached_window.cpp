#include "editor/qt/detached_window.h"
#include "platform/qt/input_rules.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QVBoxLayout>

namespace vendrel {

TDetachedWindow::TDetachedWindow(const QString& Caption, QSize Size, QSize MinimumSize, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(Caption);
    resize(Size);
    setMinimumSize(MinimumSize);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // Its keys are the main window's, whose key handler decides each through the commands' rules.
    SetInputRule(this, TInputRule::DecidesItself);
}

void TDetachedWindow::Detach(QWidget* Panel, QWidget* Home) {
    if (Panel == nullptr || panel_ != nullptr) {
        return;
    }
    panel_ = Panel;
    home_ = Home;
    Panel->setUpdatesEnabled(false);
    layout_->addWidget(Panel);
    Panel->setUpdatesEnabled(true);
    Panel->show();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    raise();
    if (OnDetached) {
        OnDetached();
    }
}

void TDetachedWindow::closeEvent(QCloseEvent* Event) {
    if (panel_ != nullptr) {
        QWidget* panel = panel_;
        panel_ = nullptr;
        panel->setUpdatesEnabled(false);
        if (home_ != nullptr && home_->layout() != nullptr) {
            home_->layout()->addWidget(panel);
        } else {
            panel->setParent(home_);
        }
        panel->setUpdatesEnabled(true);
        panel->show();
        if (OnReturned) {
            OnReturned();
        }
    }
    QWidget::closeEvent(Event);
}

void TDetachedWindow::keyPressEvent(QKeyEvent* Event) {
    // Esc closes the window as its close button does, the panel going back into its tab; the main
    // window's keys never see it here, so it cannot end what is under way there instead.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    if (OnKey) {
        OnKey(Event);
        return;
    }
    QWidget::keyPressEvent(Event);
}

} // namespace vendrel
