/*
 * Drives the editor with simulated mouse events and picker calls, and checks how ornaments are
 * placed, selected, dragged, hidden, deleted and saved. World points are projected to pixels
 * through the viewport's camera, so a test names a place in metres while the viewport receives
 * screen coordinates. An insertion starts from a picker item or from ArmOrnamentInsertion and
 * stays pending from click to click; once it has ended, a click selects instead of placing.
 * Results are compared across the project's list, the selection, the tabs and the drawn objects,
 * which have to agree. The last test leaves ornaments and checks what the picker lists in its
 * other modes.
 */
#include <gtest/gtest.h>

#include "acoustics/cab_model.h"
#include "acoustics/model_registry.h"
#include "acoustics/ornament.h"
#include "documents_fixture.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/library/library_picker.h"
#include "platform/core/camera.h"

namespace vendrel {
namespace {

// The sample library's ornament, placed by clicks in the top view.
struct Ornaments : testing::DocumentsFixture {
    // These references and the view are initialised in the order they are declared, each from the
    // one before, after the base has built f. Moving one above its source would bind it to
    // something not yet constructed.
    TEditor& ed = *f.editor;
    TLibraryPicker& picker = ed.Picker;
    testing::FakePickerView pickerView{picker};
    int& broughtToFront = pickerView.broughtToFront;

    Ornaments() {
        ed.Views.TopViewActionExecute();
        ed.Views.ZoomSpinBox.SetValue(-20);
        // With magnetic placing off, an ornament lands where it was clicked, which the position
        // checks to 1e-4 depend on.
        ed.Moving.SetMagnetic(false);
        pickerView.picture = TBitmap(4, 4, TAlphaColors::Red);
    }
    // Projects a world point with the camera and view size of the moment, so a result is good only
    // until the view changes. The depth in s.Z is dropped, as mouse events take X and Y alone.
    TPointF screenOf(const TPoint3D& p) {
        TPoint3D s;
        f.viewport().Camera()->WorldToScreen(p, f.viewport().ViewWidth(), f.viewport().ViewHeight(), s);
        return {s.X, s.Y};
    }
    // Plays a whole click: the pointer arrives first with no button held, then the press reports
    // Left as down, and the release reports it as already up.
    void click(const TPoint3D& at) {
        const TPointF s = screenOf(at);
        TShiftState left;
        left.Left = true;
        f.viewport().MouseMove({}, s.X, s.Y);
        f.viewport().MouseDown(TMouseButton::mbLeft, left, s.X, s.Y);
        f.viewport().MouseUp(TMouseButton::mbLeft, {}, s.X, s.Y);
    }
    // Mode has to be set before FormShow, which fills the caption, the button and the items
    // according to it.
    void openPicker(TLibraryPickerMode mode) {
        picker.Mode = mode;
        picker.FormShow();
    }
    // Texts in tab order, zones and ornaments together, so one comparison covers the order, the
    // numbering and the names.
    std::vector<std::string> tabTexts() const {
        std::vector<std::string> texts;
        const TUITabs& tabs = ed.PanelSwitching.ZonesTabControl;
        for (int i = 0; i < tabs.Count(); ++i) {
            texts.push_back(tabs.Items(i).Text);
        }
        return texts;
    }
};

// Compares with a tolerance because a clicked position has been through the projection to float
// pixels and back.
void expectNear(const TPoint3D& a, const TPoint3D& b) {
    EXPECT_NEAR(a.X, b.X, 1e-4);
    EXPECT_NEAR(a.Y, b.Y, 1e-4);
    EXPECT_NEAR(a.Z, b.Z, 1e-4);
}

TEST_F(Ornaments, ThePickerListsTheOrnamentAndEachClickPlacesOneUntilItCloses) {
    openPicker(TLibraryPickerMode::Ornament);
    EXPECT_EQ(picker.Caption, "Select Ornament from Library");
    EXPECT_EQ(picker.ButtonText, "Close");
    EXPECT_TRUE(picker.OkButtonEnabled);
    ASSERT_EQ(picker.Items.size(), 1u);
    EXPECT_EQ(picker.Items[0].Text, "Truss Block");
    EXPECT_EQ(picker.Items[0].Detail, "Width: 0.50 meters\r\nHeight: 0.50 meters\r\nDepth: 0.50 meters");
    EXPECT_TRUE(picker.Items[0].Picture.has_value());

    // A zone first, then two ornaments, turned further each time with "Incremental".
    ed.Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    // The angle adds up from one ornament to the next: 15 for the first click, 15 + 15 = 30 for
    // the second. An ornament stores it negated about Y, hence -15 and -30 below.
    ed.Adding.RotZNB.SetValue(15);
    ed.Adding.AcumOffRB.Execute();
    picker.LibListViewItemClick(0);
    ASSERT_TRUE(ed.Adding.IsPlacing<TOrnamentKind>());
    const TOrnaModel* model = library->GetOrnaModelByName("Truss Block", false);
    ASSERT_NE(model, nullptr);
    click({2, 0, 3});
    click({-4, 0, 1});
    ASSERT_EQ(f.project->NOrnaments(), 2);
    const TOrnament& first = *f.project->Ornaments()[0];
    const TOrnament& second = *f.project->Ornaments()[1];
    // A click marks where the model's origin centre goes, so the stored position is the clicked
    // point less that offset.
    expectNear(first.Position(), TPoint3D(2, 0, 3) - model->OriginCenter());
    expectNear(second.Position(), TPoint3D(-4, 0, 1) - model->OriginCenter());
    EXPECT_FLOAT_EQ(first.RotationAngle().Y, -15);
    EXPECT_FLOAT_EQ(second.RotationAngle().Y, -30);
    EXPECT_EQ(first.Name(), "Truss Block");
    // One for each ornament placed: the picker comes back to the front after every click.
    EXPECT_EQ(broughtToFront, 2);
    // Only the ornament placed last stays selected. The cast is needed because the selection holds
    // non-const pointers while second is a const reference.
    EXPECT_EQ(ed.Selection.Selected().Raw(), std::vector<TObject*>{const_cast<TOrnament*>(&second)});
    // Drawn at its position, its model turned (X, -Y, -Z) in its model's material.
    const TModel3D* drawn = TOrnamentKind::OrnamentModel3D(second);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(second.GraphicalObject->Position(), second.Position());
    // The stored Y angle of -30 is negated again for the drawn model, which gives 30.
    EXPECT_FLOAT_EQ(drawn->RotationAngle().Y, 30);
    EXPECT_GT(drawn->MeshCount(), 0);
    EXPECT_EQ(tabTexts(),
              (std::vector<std::string>{"Zone 1: No Name", "Orna 1: Truss Block", "Orna 2: Truss Block"}));

    // Closing the picker ends the insertion: later clicks place nothing.
    picker.FormClose();
    EXPECT_FALSE(ed.Adding.IsPlacing<TOrnamentKind>());
    click({0, 0, 0});
    EXPECT_EQ(f.project->NOrnaments(), 2);

    // The ornaments' tabs keep their numbers when the zone goes, and follow the list when one goes.
    ed.Kinds.Get<TZoneKind>()->RemoveSurface(f.project->MappingZones()[0].get());
    EXPECT_EQ(tabTexts(), (std::vector<std::string>{"Orna 1: Truss Block", "Orna 2: Truss Block"}));
    ed.Kinds.Get<TOrnamentKind>()->RemoveOrnament(f.project->Ornaments()[0].get());
    EXPECT_EQ(tabTexts(), (std::vector<std::string>{"Orna 1: Truss Block"}));
    // The container of drawn objects shrinks together with the project's list.
    EXPECT_EQ(ed.Kinds.Get<TOrnamentKind>()->Obj3DOrnaContainer.size(), 1u);
}

TEST_F(Ornaments, AnOrnamentIsPressedAndShiftDraggedInThePlaneOfTheViewUnlessLocked) {
    ed.Kinds.Get<TOrnamentKind>()->ArmOrnamentInsertion("Truss Block");
    click({2, 0, 3});
    // Without this the next click would place a second ornament instead of selecting the first.
    ed.Adding.EndInsertionInViewPort3D();
    ASSERT_EQ(f.project->NOrnaments(), 1);
    TOrnament& o = *f.project->Ornaments()[0];
    const TOrnaModel& model = *o.Model();
    // Placing leaves the new ornament selected, so the selection is emptied first; otherwise the
    // check after the click would pass even if the click selected nothing.
    ed.Selection.UnSelectAllObjects();
    click({2, 0, 3});
    ASSERT_EQ(ed.Selection.Selected().Raw(), std::vector<TObject*>{&o});

    const TPoint3D before = o.Position();
    TShiftState drag;
    drag.Shift = drag.Left = true;
    // The press is always at (2, 0, 3), where the ornament was placed, so this helper can only
    // grab it before its first move. The locked drag further down works out its own starting
    // point.
    const auto dragTo = [&](const TPoint3D& to) {
        const TPointF a = screenOf({2, 0, 3});
        const TPointF b = screenOf(to);
        f.viewport().MouseDown(TMouseButton::mbLeft, drag, a.X, a.Y);
        f.viewport().MouseMove(drag, b.X, b.Y);
        f.viewport().MouseUp(TMouseButton::mbLeft, {}, b.X, b.Y);
    };
    // The model's origin centre follows the mouse; the top view keeps the height.
    dragTo({5, 0, -1});
    // The drag is checked to 0.05 m, a tenth of the ornament's 0.50 m width. The height below is
    // compared without such an allowance, since a drag in the top view must not touch it.
    EXPECT_NEAR(o.Position().X, 5 - model.OriginCenter().X, 0.05);
    EXPECT_NEAR(o.Position().Z, -1 - model.OriginCenter().Z, 0.05);
    EXPECT_FLOAT_EQ(o.Position().Y, before.Y);
    EXPECT_NEAR(o.GraphicalObject->Position().X, o.Position().X, 1e-3); // written back as shown

    const TPoint3D moved = o.Position();
    o.SetIsLocked(true);
    // Adding the origin centre back to the position gives the point under which the ornament now
    // stands, so the press really hits it and only the lock can keep it in place.
    const TPointF at = screenOf(moved + model.OriginCenter());
    const TPointF away = screenOf({-3, 0, -3});
    f.viewport().MouseDown(TMouseButton::mbLeft, drag, at.X, at.Y);
    f.viewport().MouseMove(drag, away.X, away.Y);
    f.viewport().MouseUp(TMouseButton::mbLeft, {}, away.X, away.Y);
    EXPECT_EQ(o.Position(), moved);
}

// One ornament removed from its tab, the other by Delete: later clicks, drags and selections where they
// stood meet nothing freed.
TEST_F(Ornaments, ClicksAfterAnOrnamentIsRemovedOrDeletedMeetNothingFreed) {
    ed.Kinds.Get<TOrnamentKind>()->ArmOrnamentInsertion("Truss Block");
    click({2, 0, 3});
    click({-4, 0, 1});
    ed.Adding.EndInsertionInViewPort3D();
    ASSERT_EQ(f.project->NOrnaments(), 2);
    TOrnament* first = f.project->Ornaments()[0].get();
    TOrnament* second = f.project->Ornaments()[1].get();
    // The pointer first must not be used after this call; second stays valid until the Delete
    // further down.
    f.editor->PanelHost.RemoveRequested(*first);
    ASSERT_EQ(f.project->NOrnaments(), 1);
    click({2, 0, 3});
    EXPECT_TRUE(ed.Selection.Selected().IsEmpty());
    click({-4, 0, 1});
    ASSERT_EQ(ed.Selection.Selected().Raw(), std::vector<TObject*>{second});
    // The answer has to be waiting before the action runs, since the deletion asks for
    // confirmation while it executes.
    f.boxes.answers = {TModalResult::mrYes};
    ed.Removal.DeleteActionExecute();
    ASSERT_EQ(f.project->NOrnaments(), 0);
    EXPECT_TRUE(tabTexts().empty());

    TShiftState drag;
    drag.Shift = drag.Left = true;
    for (const TPoint3D& at : {TPoint3D(2, 0, 3), TPoint3D(-4, 0, 1)}) {
        click(at);
        const TPointF a = screenOf(at);
        const TPointF b = screenOf(at + TPoint3D(1, 0, 1));
        f.viewport().MouseDown(TMouseButton::mbLeft, drag, a.X, a.Y);
        f.viewport().MouseMove(drag, b.X, b.Y);
        f.viewport().MouseUp(TMouseButton::mbLeft, {}, b.X, b.Y);
    }
    // Select All would bring up an ornament that was still registered somewhere though no click
    // reached it.
    ed.Locking.SelectAllAction.Execute();
    EXPECT_TRUE(ed.Selection.Selected().IsEmpty());
    EXPECT_TRUE(ed.Kinds.Get<TOrnamentKind>()->Obj3DOrnaContainer.empty());
}

// Placing ornaments on a hidden active layer asks on every click; No places it hidden, Yes shows the
// layer with every ornament on it.
TEST_F(Ornaments, EachClickOnAHiddenActiveLayerAsksWhetherToShowIt) {
    // The new layer also becomes the active one, which is why the ornament placed below belongs to
    // it without a further step.
    TQzLayer* layer = ed.Layers.NewLayerActionExecute();
    ed.Layers.ToggleLayerVisible(*layer);
    ASSERT_FALSE(layer->Visible());
    ed.Kinds.Get<TOrnamentKind>()->ArmOrnamentInsertion("Truss Block");
    // Drops any box shown during the set-up, so the counts below are of the placing clicks alone.
    f.boxes.shown.clear();
    f.boxes.answers = {TModalResult::mrNo};
    click({2, 0, 3});
    ASSERT_EQ(f.project->NOrnaments(), 1);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Active Layer is not visible.\r\n\r\nDo you want to do it visible?");
    const TOrnament& first = *f.project->Ornaments()[0];
    EXPECT_EQ(first.MyLayer(), layer);
    EXPECT_FALSE(first.GraphicalObject->Visible());
    EXPECT_EQ(broughtToFront, 1);

    // The earlier No is not remembered: the second click asks again, which brings the count of
    // boxes to two.
    f.boxes.answers = {TModalResult::mrYes};
    click({-4, 0, 1});
    ASSERT_EQ(f.project->NOrnaments(), 2);
    EXPECT_EQ(f.boxes.shown.size(), 2u);
    EXPECT_TRUE(layer->Visible());
    for (const auto& o : f.project->Ornaments()) {
        EXPECT_TRUE(o->GraphicalObject->Visible());
    }
    EXPECT_EQ(broughtToFront, 2);
    ed.Adding.EndInsertionInViewPort3D();
}

TEST_F(Ornaments, InsertOrnamentalObjectEndsAPendingInsertionAndShowsThePickerOfOrnaments) {
    // Bound by reference, so the later checks read the counter as it stands then and not a copy
    // taken here.
    const int& shown = pickerView.shown;
    picker.OpenLibOrnamentAction.SetEnabled(true);
    ed.Kinds.Get<TOrnamentKind>()->ArmOrnamentInsertion("Truss Block");
    picker.OpenLibOrnamentAction.Execute();
    EXPECT_FALSE(ed.Adding.IsPlacing<TOrnamentKind>());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(picker.Mode, TLibraryPickerMode::Ornament);
    ASSERT_EQ(picker.Items.size(), 1u);
    EXPECT_EQ(picker.Items[0].Text, "Truss Block");
    // Disabled (a library without ornaments), the command does nothing.
    picker.OpenLibOrnamentAction.SetEnabled(false);
    picker.OpenLibOrnamentAction.Execute();
    EXPECT_EQ(shown, 1);
}

TEST_F(Ornaments, AMissingModelIsReportedAndPlacesNothing) {
    ed.Kinds.Get<TOrnamentKind>()->ArmOrnamentInsertion("Gone");
    click({1, 0, 1});
    EXPECT_EQ(f.project->NOrnaments(), 0);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Ornament: \"Gone\" was not found in Library");
    // The picker comes to the front even when the click placed nothing.
    EXPECT_EQ(broughtToFront, 1);
}

TEST_F(Ornaments, OrnamentsSurviveSaveAndOpen) {
    ed.Kinds.Get<TOrnamentKind>()->ArmOrnamentInsertion("Truss Block");
    click({2, 0, 3});
    ed.Adding.EndInsertionInViewPort3D();
    // The name differs from the model's, so finding it after loading shows that it was read from
    // the file and not taken again from the model.
    f.project->Ornaments()[0]->SetName("Stage left");
    ASSERT_TRUE(docs->SaveProjectFile(path("orna.V3DPrj").string()));
    ASSERT_TRUE(docs->LoadProjectFile(path("orna.V3DPrj").string()));
    ASSERT_EQ(f.project->NOrnaments(), 1);
    // Fetched anew from the project, as loading replaces the ornaments that were there before.
    const TOrnament& o = *f.project->Ornaments()[0];
    EXPECT_EQ(o.Name(), "Stage left");
    EXPECT_NE(TOrnamentKind::OrnamentModel3D(o), nullptr);
    EXPECT_EQ(tabTexts(), std::vector<std::string>{"Orna 1: Stage left"});
}

TEST_F(Ornaments, ThePickerListsTexturesBeamModelsAndSoundSystemsByMode) {
    // The library lists the sample texture, which no longer decodes when the picker opens: it is listed
    // without a picture.
    testing::PngSignatureDecoder png;
    {
        // The decoder is in force only within this block. It is declared outside, so it outlives
        // both guards that refer to it.
        ImageDecoderGuard guard(png);
        library->ReadLibraryFiles();
    }
    openPicker(TLibraryPickerMode::Texture);
    EXPECT_EQ(picker.Caption, "Select Texture from Library");
    // A texture has to be chosen before the button works, whereas for ornaments it only closes the
    // picker and is enabled from the start.
    EXPECT_FALSE(picker.OkButtonEnabled);
    ASSERT_EQ(picker.Items.size(), 1u);
    EXPECT_EQ(picker.Items[0].Text, "Checker.png");
    EXPECT_FALSE(picker.Items[0].Picture.has_value());
    picker.LibListViewItemClick(0);
    EXPECT_TRUE(picker.OkButtonEnabled);
    EXPECT_TRUE(picker.OkButtonClick());
    EXPECT_EQ(picker.Name, "Checker.png");
    {
        ImageDecoderGuard guard(png);
        openPicker(TLibraryPickerMode::Texture);
        ASSERT_TRUE(picker.Items[0].Picture.has_value());
        EXPECT_EQ(picker.Items[0].Detail, "Width: 2 px\r\nHeight: 2 px");
        // Opening the picker again clears the name that the previous choice left behind.
        EXPECT_EQ(picker.Name, "");
    }

    // Beam steering: only the models that allow it.
    openPicker(TLibraryPickerMode::BeamSteering);
    EXPECT_EQ(picker.Caption, "Select a Model to apply Beam Steering");
    std::vector<std::string> expected;
    for (const auto& m : f.project->ModelsDetected()->CabModel()) {
        if (m->AllowsBeamSteering()) {
            expected.push_back(m->ModelName());
        }
    }
    ASSERT_FALSE(expected.empty());
    // At least one model has to be left out, or a list without any filtering would pass the
    // comparison below.
    ASSERT_LT(expected.size(), f.project->ModelsDetected()->CabModel().size());
    std::vector<std::string> listed;
    for (const auto& item : picker.Items) {
        listed.push_back(item.Text);
    }
    EXPECT_EQ(listed, expected);
    // -1 means that no model is chosen yet; a click then stores the clicked item's Tag.
    EXPECT_EQ(picker.SelectedBeamStModelID, -1);
    picker.LibListViewItemClick(0);
    EXPECT_EQ(picker.SelectedBeamStModelID, picker.Items[0].Tag);

    openPicker(TLibraryPickerMode::SoundSystem);
    EXPECT_EQ(picker.Caption, "Select Sound System from Library");
    EXPECT_EQ(picker.ButtonText, "Insert");
    ASSERT_EQ(picker.Items.size(), 1u); // the sample library's
    EXPECT_EQ(picker.Items[0].Text, "Sample Stage");
    EXPECT_EQ(picker.Items[0].Detail, "Description: Two point sources, a flown LA10 array and a truss");
    EXPECT_EQ(picker.Items[0].Tag, 0);
}

} // namespace
} // namespace vendrel
