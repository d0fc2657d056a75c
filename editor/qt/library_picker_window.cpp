/*
 * Shows the picker's items in a dialog and hands clicks, the button and the closing back to the
 * picker, which holds the state. Both ways of showing, without waiting and modally, refill the
 * list from the picker first, so the picker must be filled before either is called. A closing
 * passes through done(), which tells the picker before the dialog ends; RunModal alone goes round
 * it to hide a listing still open. Ornament pictures are drawn on request by the window's own
 * renderer, through a small scene built for each picture.
 */
#include "editor/qt/library_picker_window.h"

#include "editor/library/library_picker.h"
#include "editor/objects/scene_objects.h"
#include "platform/core/camera.h"
#include "platform/core/material.h"
#include "platform/core/mesh.h"
#include "platform/core/node3d.h"
#include "platform/core/viewport3d.h"
#include "platform/qt/dialog_windows.h"
#include "platform/qt/gl_renderer.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace vendrel {

namespace {

// Copies the pixels, so the image does not depend on Picture afterwards. The bitmap's rows follow
// each other without gaps: in a picture 150 wide, the pixel at x 3, y 2 is number 2 * 150 + 3 =
// 303. The image's rows are reached through scanLine instead, as Qt lays them out itself.
QImage imageOf(const TBitmap& Picture) {
    QImage image(Picture.Width(), Picture.Height(), QImage::Format_ARGB32);
    const std::vector<TAlphaColor>& pixels = Picture.Pixels();
    for (int y = 0; y < Picture.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Picture.Width(); ++x) {
            line[x] = pixels[static_cast<size_t>(y) * static_cast<size_t>(Picture.Width()) +
                             static_cast<size_t>(x)];
        }
    }
    return image;
}

// The picture of an ornament: its model at its size, seen from the front, a little from above and the
// side, lit from the eye, filling a square of Side pixels on white.
std::optional<TBitmap> ornamentPicture(TGLRenderer& Renderer, const TModel3D& Model,
                                       TMaterialSource* Material, float Width, float Height, float Depth,
                                       int Side) {
    TViewport3D view;
    view.Color = 0xFFFFFFFF;
    // The turns are nested, turnX within turnY and the camera within turnX, so the camera swings
    // around the origin, where the model stands unturned. The light hangs on the camera and
    // follows it.
    auto* turnY = new TDummy(&view);
    turnY->SetParent(&view);
    turnY->SetRotationAngleY(30);
    auto* turnX = new TDummy(&view);
    turnX->SetParent(turnY);
    turnX->SetRotationAngleX(-20);
    auto* camera = new TCamera(&view);
    camera->SetParent(turnX);
    auto* light = new TLight(&view);
    light->SetParent(camera);
    light->SetLightType(TLightType::ltDirectional);
    view.SetCamera(camera);
    // The camera's distance and planes grow with the largest side, so small and large models fill
    // the picture alike. A model of 2 x 1 x 0.5 gives size 2: the camera stands 4.4 away, with
    // planes at 0.02 and 20. The floor of 0.01 keeps them above zero for a model without size.
    const float size = std::max({Width, Height, Depth, 0.01f});
    camera->SetAngleOfView(45);
    camera->SetPosition({0, 0, -2.2f * size});
    camera->SetPlanes(size / 100.0f, 10.0f * size);
    auto* model = new TModel3D(&view);
    model->SetParent(&view);
    model->SetScale(Model.Scale());
    model->SetWrapMode(Model.WrapMode());
    TSceneObjects::CopyMeshCollection(Model, *model);
    if (Material != nullptr) {
        model->SetAllMaterials(Material);
    }
    model->SetWidth(Width);
    model->SetHeight(Height);
    model->SetDepth(Depth);
    // ARGB32 makes each pixel one QRgb, as the row copy below reads it. A null image stays null
    // when converted, so the check after it also catches a failed rendering.
    const QImage image =
        Renderer.RenderToImage(view, QSize(Side, Side)).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        return std::nullopt;
    }
    TBitmap picture(Side, Side);
    for (int y = 0; y < Side; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::copy(line, line + Side, picture.Pixels().begin() + static_cast<std::ptrdiff_t>(y) * Side);
    }
    return picture;
}

} // namespace

// Defined here because unique_ptr needs the whole TGLRenderer to delete it, and the header only
// declares that class.
TLibraryPickerWindow::~TLibraryPickerWindow() = default;

void TLibraryPickerWindow::BringToFront() {
    if (isVisible()) {
        raise();
    }
}

// Draws at 150 pixels, the icon size of the list, so the picture is shown unscaled. Change both
// together.
std::optional<TBitmap> TLibraryPickerWindow::RenderOrnamentPicture(const TModel3D& Model,
                                                                   TMaterialSource* Material, float Width,
                                                                   float Height, float Depth) {
    return ornamentPicture(*renderer_, Model, Material, Width, Height, Depth, 150);
}

TLibraryPickerWindow::TLibraryPickerWindow(TLibraryPicker& Picker, QWidget* Parent)
    : QDialog(Parent), picker_(Picker), renderer_(std::make_unique<TGLRenderer>()),
      connection_(Picker.View, *this) {
    setObjectName(QStringLiteral("LibPickerForm"));
    setModal(false);
    resize(361, 593);
    auto* column = new QVBoxLayout(this);
    LibListView = new QListWidget(this);
    LibListView->setObjectName(QStringLiteral("LibListView"));
    LibListView->setIconSize(QSize(150, 150));
    column->addWidget(LibListView, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    OkButton = new QPushButton(this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    buttons->addWidget(OkButton);
    column->addLayout(buttons);

    // The focused list gets keys before the dialog does, so the dialog's own keyPressEvent would
    // miss those the list uses up.
    LibListView->installEventFilter(this);
    connect(LibListView, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The row number is the item's index in the picker only because fill() adds rows in the
        // picker's order; sorting the list would break this.
        picker_.LibListViewItemClick(LibListView->row(item));
        OkButton->setEnabled(picker_.OkButtonEnabled);
    });
    connect(OkButton, &QPushButton::clicked, this, [this] {
        // The picker takes the choice before accept(), which leads to done() and so to the
        // picker's FormClose.
        picker_.OkButtonClick();
        accept();
    });
}

void TLibraryPickerWindow::fill() {
    setWindowTitle(QString::fromStdString(picker_.Caption));
    OkButton->setText(QString::fromStdString(picker_.ButtonText));
    OkButton->setEnabled(picker_.OkButtonEnabled);
    LibListView->clear();
    for (const TLibraryPickerItem& item : picker_.Items) {
        QString text = QString::fromStdString(item.Text);
        if (!item.Detail.empty()) {
            // Windows line ends become plain ones, so a detail of two lines adds exactly two lines
            // under the item's text.
            text += QLatin1Char('\n') +
                    QString::fromStdString(item.Detail).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        }
        auto* row = new QListWidgetItem(text, LibListView);
        if (item.Picture) {
            row->setIcon(QIcon(QPixmap::fromImage(imageOf(*item.Picture))));
        }
    }
}

void TLibraryPickerWindow::placeBesideMainWindow() {
    const QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (main == nullptr) {
        return;
    }
    const QRect frame = main->frameGeometry();
    // The window's own frame, or before its first showing the one the window manager will draw. The
    // window's area is placed within it: a place given for the frame's corner the window system takes
    // for the area's while it does not know the frame.
    const QMargins own = TDialogWindows::FrameAround(*this, main);
    // With the main window's left at 500, this window 361 wide and side margins of 8, the frame
    // starts at 500 - 377 = 123. With the main window at 300 the result would be -77, so it starts
    // at 0 and overlaps.
    const QPoint corner(std::max(0, frame.left() - (width() + own.left() + own.right())), frame.top());
    // setGeometry places the area inside the frame, hence the shift by the left and top margins.
    setGeometry(QRect(corner + QPoint(own.left(), own.top()), size()));
}

void TLibraryPickerWindow::ShowItems() {
    fill();
    // A window already open stays where the user moved it; only its rows change.
    if (!isVisible()) {
        placeBesideMainWindow();
    }
    setModal(false);
    show();
    raise();
    activateWindow();
}

bool TLibraryPickerWindow::RunModal() {
    // A listing still open without waiting (ornaments) gives way; the picker is already refilled, so
    // only the window closes here (the modal run's end closes the picker).
    if (isVisible()) {
        QDialog::done(QDialog::Rejected);
    }
    fill();
    if (picker_.Mode != TLibraryPickerMode::Texture) {
        placeBesideMainWindow();
    }
    // exec() returns after done() has run, so the picker has already been told of the closing when
    // the caller gets the answer.
    return exec() == QDialog::Accepted;
}

namespace {

// Return and the keypad's Enter are different keys in Qt, so both are named.
bool closesTheWindow(const QKeyEvent& Event) {
    return Event.key() == Qt::Key_Escape || Event.key() == Qt::Key_Return || Event.key() == Qt::Key_Enter;
}

} // namespace

void TLibraryPickerWindow::keyPressEvent(QKeyEvent* Event) {
    if (OnKey && !closesTheWindow(*Event)) {
        OnKey(Event);
        return;
    }
    QDialog::keyPressEvent(Event);
}

// Returning true ends the key here: the list neither moves its selection nor searches by letter,
// and the key does not travel on to keyPressEvent, which would call OnKey a second time.
bool TLibraryPickerWindow::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == LibListView && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (OnKey && !closesTheWindow(*key)) {
            OnKey(key);
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// Qt brings accept(), reject(), Esc and the closing of a visible dialog here, so this one place
// tells the picker for all of them.
void TLibraryPickerWindow::done(int Result) {
    picker_.FormClose();
    QDialog::done(Result);
}

} // namespace vendrel
