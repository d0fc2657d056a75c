#pragma once
// Files dragged from the desktop onto a widget (the 3D view, the library grid): while dragging, the
// copy is offered only when the files hold one the program takes; the drop is answered at once and its
// work runs afterwards from the event loop, so that the source of the drag is never kept waiting by a
// question or a long import.

#include <QObject>

#include <functional>
#include <string>
#include <vector>

namespace vendrel {

class TFileDropFilter : public QObject {
    Q_OBJECT
public:
    TFileDropFilter(std::function<bool(const std::vector<std::string>&)> Usable,
                    std::function<void(const std::vector<std::string>&)> Drop, QObject* Parent);
    // Takes drops on the widget (its viewport for a scroll area).
    void Watch(QWidget* Widget);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Runs the drop's work from the event loop once no handler processes pending messages.
    void dropWhenIdle(const std::vector<std::string>& Files, int DelayMs);

    std::function<bool(const std::vector<std::string>&)> usable_;
    std::function<void(const std::vector<std::string>&)> drop_;
};

} // namespace vendrel
