#pragma once
// The reference dialog's window ("Reference Length and Transparent Color"), one for the program's life:
// the zone's picture stretched over its area, where the user marks two reference points (Shift snaps
// them level or plumb) or picks the colour that becomes transparent, the real length of the two points,
// the tolerance of the colour, and OK and Cancel. The state and its rules are TPictureReference's; the
// window mirrors it and hands it the mouse in display units.

#include <QDialog>
#include <QImage>
#include <QPixmap>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vendrel {

class TPictureReference;
class TReferencePicture;

// The magnifier shown while the two reference points are set: the picture around the mouse four times
// larger on a silver ground (beyond the picture's edge), with coral lines crossing at the mouse. It sits
// in a top corner of the picture, the one away from the mouse.
class TReferenceLoupe : public QWidget {
public:
    static constexpr double kScale = 4.0;
    static constexpr int kSide = 160;

    explicit TReferenceLoupe(TReferencePicture& Picture);
    // Follows the reference: shown or hidden, zoomed on the mouse, in the corner away from it.
    void Follow(const TPictureReference& Reference);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TReferencePicture& picture_;
    QPointF centre_;
};

// The stretched picture with the points, their segment and label drawn over it.
class TReferencePicture : public QWidget {
    Q_OBJECT
public:
    explicit TReferencePicture(QWidget* Parent);

    void SetReference(TPictureReference* Reference);
    // Called after the reference's state changed: the scaled picture is made again only when the shown
    // picture changed, then the view repaints.
    void Changed();
    // The frame as it is drawn, for tests and benchmarks.
    QImage Grab();
    // After a mouse event changed the reference (the dialog mirrors it).
    std::function<void()> OnChanged;
    // The magnifier ("Lupa").
    TReferenceLoupe* Loupe() const { return loupe_; }
    // Draws the picture with its points as the view shows them, in the painter's coordinates.
    void PaintOn(QPainter& Painter);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void rescale();

    TPictureReference* ref_ = nullptr;
    TReferenceLoupe* loupe_ = nullptr;
    QPixmap scaled_;
    int scaledPreview_ = -1;
};

class TPictureReferenceWindow : public QDialog {
    Q_OBJECT
public:
    explicit TPictureReferenceWindow(QWidget* Parent);

    // Shows the dialog modally on Reference (its picture and values set by the caller); true for OK.
    bool Run(TPictureReference& Reference);

    TReferencePicture* Image1 = nullptr;
    QLineEdit* ABLengthNB = nullptr;
    QLabel* LengthUnitLabel = nullptr;
    QSpinBox* ToleranceNB = nullptr;
    QLabel* Label1 = nullptr; // the tolerance's caption, or the snap angle once Shift snapped a point
    QLabel* ColorBox = nullptr;
    QPushButton* SetABPointsB = nullptr; // "Set Two Ref Points"
    QPushButton* SetColorB = nullptr;    // "Set Color"
    QPushButton* ClearB = nullptr;       // "Clear"
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The controls follow the reference's state.
    void mirror();
    void lengthExit();

    TPictureReference* ref_ = nullptr;
};

} // namespace vendrel
