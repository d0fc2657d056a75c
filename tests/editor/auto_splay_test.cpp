#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/mechanics/auto_splay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/rigging_frame.h"
#include "acoustics/sound_system.h"
#include "documents_fixture.h"
#include "editor/documents/sound_systems.h"
#include "files/project_file.h"

namespace vendrel {
namespace {

using testing::DocumentsFixture;

TEST(AutoSplayShares, WholeCabinetsNeverMoreThanTheArrayHolds) {
    struct Case {
        const char* name;
        std::vector<double> weights;
        int32_t N;
        std::vector<int32_t> shares;
    };
    const Case cases[] = {
        {"0.3 and 0.7 of 8", {3, 7}, 8, {2, 6}},
        {"three equal zones, 5 cabinets", {1, 1, 1}, 5, {2, 2, 1}},
        {"a half rounds to even", {1, 1}, 3, {2, 1}},
        {"a share that rounds to nothing", {1, 20}, 8, {0, 8}},
        {"zones that weigh nothing share alike", {0, 0}, 4, {2, 2}},
        {"one cabinet", {5}, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShareCabinets(c.weights, c.N), c.shares);
    }
}

// Flown arrays of the sample series 8 m above a floor, aimed along the scene's X axis.
struct AutoSplayFixture : DocumentsFixture, IAutoSplayOwner {
    std::unique_ptr<TAutoSplay> splay;
    std::vector<std::pair<TCabinet*, int>> chosen;

    AutoSplayFixture() {
        splay = std::make_unique<TAutoSplay>(*f.project, f.state(), f.editor->Selection, this);
    }
    void SplayChosen(TCabinet& c, int i) override { chosen.emplace_back(&c, i); }
    TQzExtrudedShape3D* ZoneSolid(const TMappingZone& z) const override { return TZoneKind::ZoneSolid(z); }
    TCabModel* cab(const char* name) const { return library->GetCabModelByName(name, "", "", false); }
    TCabArray* flown(int n, bool subOnTop = false, TArrayMounting mounting = TArrayMounting::qzaFlown) {
        f.project->AddArray(std::make_unique<TCabArray>(&f.medium, f.project.get()));
        TCabArray* a = f.project->CabArrays().back().get();
        a->SetNumberID(f.project->NCabArrays());
        a->SetName("Main");
        a->SetMountingType(mounting);
        a->AddFrame(library->GetFrameModelByName("WA-Frame", false));
        if (subOnTop) {
            a->AddCabinet(cab("WB12"), true);
        }
        for (int i = 0; i < n; ++i) {
            a->AddCabinet(cab("WA8"), true);
        }
        a->SetPositionsInsideArray();
        a->SetPosition({0, -8, 0});
        return a;
    }
    // A floor at height 0 (its listening plane above it), X from X0 to X0 + Length, 20 m across.
    TMappingZone* floor(float X0, float Length) {
        return f.editor->Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Floor",
                                                                    .Position = {X0, 0, 0},
                                                                    .Rotation = {0, 0, 0},
                                                                    .Width = Length,
                                                                    .Depth = 20,
                                                                    .Height = 0.125,
                                                                    .Type = TSurfaceType::qzaRectangle,
                                                                    .Layer = f.editor->Layers.GlobalLayer});
    }
    std::vector<float> splays(const TCabArray& a) const {
        std::vector<float> out;
        for (const TCabinet* c : a.CabinetList()) {
            out.push_back(c->RotationAngle().Z);
        }
        return out;
    }
};

// The array's cabinets share one floor out from its far end to its near end: every axis meets the
// floor, farther for the upper cabinets, each within half a splay step of its share of the stretch
// the sweep covered.
TEST_F(AutoSplayFixture, EveryCabinetMeetsItsShareOfTheZone) {
    TCabArray* a = flown(8);
    TMappingZone* zone = floor(5, 40);
    f.boxes.shown.clear();
    splay->AutoSplayArray(*a, {zone});
    // The splays swing the lower cabinets back behind the frame's last pick point: the warning comes up
    // once.
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(f.boxes.shown[0].text, "Gravity Center is out of range! ");
    ASSERT_EQ(chosen.size(), 8u);

    // The stretch the sweep covers runs from the floor's far edge (45 m) to its near edge (5 m): eight
    // targets 5 m apart from the far edge on. Seen from each cabinet's acoustic centre, its axis
    // points at its target within half a step of its splay table, and half a step of the sweep's
    // tilt, which places the ends.
    for (size_t k = 0; k < a->CabinetList().size(); ++k) {
        SCOPED_TRACE(k);
        const TCabinet& c = *a->CabinetList()[k];
        const TCabModel& m = *c.Model();
        TPoint3D local, hit;
        ASSERT_TRUE(splay->CabinetRayIntersectInZone(c, *zone, local, hit));
        const TPoint3D centre = c.LocalToAbsolute3D(
            {float(m.AcousticCenterXm()), float(-m.AcousticCenterYm()), float(m.AcousticCenterZm())});
        const TPoint3D target{45.0f - 5.0f * static_cast<float>(k), hit.Y, hit.Z};
        const auto down = [&](const TPoint3D& p) {
            return std::atan2(double(p.Y) - centre.Y, double(p.X) - centre.X) * 180.0 / 3.141592653589793;
        };
        // The splay tables step by 1 degree up to 6, then by 2.
        const double step = std::abs(c.RotationAngle().Z) > 6.0f ? 2.0 : 1.0;
        EXPECT_NEAR(down(hit), down(target), step / 2 + 0.5 + 1e-3) << hit.X;
    }
    // Aimed again, the warning was there before: no box.
    splay->AutoSplayArray(*a, {zone});
    EXPECT_EQ(f.boxes.shown.size(), 1u);
}

// The same array over the same zones gets the same splays and tilt whatever splays and tilt it had
// before: ones that hang it from another pick point of its frame, and a cabinet's own splay, which
// turns it about its hinge, not about the point its aim is measured from. Flown from one point, it
// hangs at the end from the pick point nearest its centre of gravity.
TEST_F(AutoSplayFixture, TheSplaysBeforeMakeNoDifference) {
    struct Case {
        const char* name;
        int cabinets;
        float zones[2][2]; // from, length
        TOriginType origin;
    };
    const Case cases[] = {
        {"flown from the pick point the splays give", 8, {{10, 10}, {30, 20}}, TOriginType::qzaFlyOnePoint},
        {"flown from two points", 8, {{15, 10}, {27, 8}}, TOriginType::qzaFlyTwoPoints},
        // Aimed from either of the frame's first two pick points, the array hangs from the other.
        {"aims that hang it from one point and the other in turn",
         6,
         {{4, 19}, {30, 15}},
         TOriginType::qzaFlyOnePoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCabArray* a = flown(c.cabinets);
        a->SetOriginType(c.origin);
        const std::vector<TMappingZone*> zones{floor(c.zones[0][0], c.zones[0][1]),
                                               floor(c.zones[1][0], c.zones[1][1])};
        std::vector<std::vector<float>> results;
        std::vector<double> tilts;
        // Every cabinet's splay below the first, and the tilt.
        for (const auto& [before, tilt] : {std::pair{0.0f, 0.0}, {10.0f, 0.0}, {3.0f, 5.0}}) {
            for (size_t i = 1; i < a->CabinetList().size(); ++i) {
                a->CabinetList()[i]->SetRotationAngleZ(before);
            }
            a->SetTilt(tilt);
            // As the panel leaves it after a splay: hung from the pick point its mechanics give.
            a->RecalcMechanics();
            a->SetArrayOrigin();
            splay->AutoSplayArray(*a, zones);
            results.push_back(splays(*a));
            tilts.push_back(a->Tilt());
        }
        EXPECT_EQ(results[1], results[0]);
        EXPECT_EQ(results[2], results[0]);
        EXPECT_EQ(tilts[1], tilts[0]);
        EXPECT_EQ(tilts[2], tilts[0]);
        a->RecalcMechanics();
        const TMechanicalData& d = a->MechanicalData();
        int32_t point = 1;
        if (c.origin == TOriginType::qzaFlyOnePoint) {
            ASSERT_FALSE(d.GravityCenterOutOfRange);
            point = d.FlyingPoint;
        }
        const auto* frame = dynamic_cast<const TRiggingFrame*>(a->ArrayList()[1]);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(a->OriginPoint(), frame->Model()->PickPoints()[static_cast<size_t>(point - 1)]);
        for (TMappingZone* z : zones) {
            f.editor->Kinds.Get<TZoneKind>()->Remove(*z);
        }
    }
}

// A strip of floor 0.2 m long, where the first cabinet's axis meets the floor at a tilt of -15 degrees:
// the sweep's half-degree steps, a metre apart there, meet it at that one tilt. The array keeps that
// tilt and the first cabinet aims at the strip; the cabinets below would have to turn up to aim at the
// same point, which no splay does, so none turns down towards the scene's origin either.
TEST_F(AutoSplayFixture, AZoneMetAtOneTiltIsAimedAtWhereItWasMet) {
    TCabArray* a = flown(4);
    TMappingZone* wide = floor(5, 60);
    a->SetTilt(-15.0);
    TPoint3D local, met;
    ASSERT_TRUE(splay->CabinetRayIntersectInZone(*a->CabinetList()[0], *wide, local, met));
    a->SetTilt(0.0);
    TMappingZone* strip = floor(met.X - 0.1f, 0.2f);
    splay->AutoSplayArray(*a, {strip});
    EXPECT_TRUE(f.boxes.shown.empty());
    ASSERT_EQ(chosen.size(), 4u);
    EXPECT_DOUBLE_EQ(a->Tilt(), -15.0);
    TPoint3D hit;
    EXPECT_TRUE(splay->CabinetRayIntersectInZone(*a->CabinetList()[0], *strip, local, hit));
    EXPECT_EQ(splays(*a), std::vector<float>(4, 0.0f));
}

TEST_F(AutoSplayFixture, RefusalsLeaveTheArrayAsItWas) {
    TCabArray* a = flown(4);
    a->CabinetList()[0]->SetRotationAngleZ(2.0f);
    a->SetTilt(3.0);
    const std::vector<float> before = splays(*a);

    // A zone behind the array: no tilt of the sweep meets it.
    TMappingZone* behind = floor(-60, 20);
    splay->AutoSplayArray(*a, {behind});
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    // The message, then what the user can do about it.
    EXPECT_EQ(
        f.boxes.shown[0].text,
        "AutoSplay: Cannot find any predictable zone in the axis of the array 1 [Main] \n"
        "Turn the array toward a zone with the Direction field of its panel, then run AutoSplay again.");
    EXPECT_EQ(a->Tilt(), 3.0);
    EXPECT_EQ(splays(*a), before);

    f.boxes.shown.clear();
    a->SetIsLocked(true);
    splay->AutoSplayArray(*a, {floor(5, 40)});
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Line Array 1 [Main]  is Locked. Cannot execute AutoSplay function");
    EXPECT_EQ(splays(*a), before);
    EXPECT_TRUE(chosen.empty());
}

// The sweep follows the first line-array cabinet: a sub hung above it keeps its splay and is not
// counted among the cabinets shared out.
TEST_F(AutoSplayFixture, ASubOnTopKeepsItsSplay) {
    TCabArray* a = flown(6, true);
    a->CabinetList()[0]->SetRotationAngleZ(0.0f);
    const float sub = a->CabinetList()[0]->RotationAngle().Z;
    EXPECT_EQ(TAutoSplay::ReferenceCabinet(*a), a->CabinetList()[1]);
    splay->AutoSplayArray(*a, {floor(5, 40)});
    EXPECT_EQ(a->CabinetList()[0]->RotationAngle().Z, sub);
    ASSERT_EQ(chosen.size(), 6u);
    EXPECT_EQ(chosen.front().first, a->CabinetList()[1]);
}

// What a rigger reads of an array's hang: where it flies from, its aim, and its mechanical figures.
struct RiggingSeen {
    TPoint3D origin;
    double tilt;
    std::vector<float> splays;
    TMechanicalData d;
    TPoint3D gravity; // the centre of gravity from the array's position
};
RiggingSeen Rigging(TCabArray& a) {
    a.RecalcMechanics();
    std::vector<float> splays;
    for (const TCabinet* c : a.CabinetList()) {
        splays.push_back(c->RotationAngle().Z);
    }
    return {a.OriginPoint(), a.Tilt(), splays, a.MechanicalData(),
            a.MechanicalData().GravityCenter - a.Position()};
}
void ExpectSameRigging(const char* What, const RiggingSeen& was, const RiggingSeen& is) {
    SCOPED_TRACE(What);
    EXPECT_EQ(is.origin, was.origin);
    EXPECT_NEAR(is.tilt, was.tilt, 1e-9);
    EXPECT_EQ(is.splays, was.splays);
    EXPECT_NEAR(is.d.MostTopPoint, was.d.MostTopPoint, 1e-5);
    EXPECT_NEAR(is.d.MostBottomPoint, was.d.MostBottomPoint, 1e-5);
    EXPECT_NEAR(is.gravity.X, was.gravity.X, 1e-5);
    EXPECT_NEAR(is.gravity.Y, was.gravity.Y, 1e-5);
    EXPECT_NEAR(is.gravity.Z, was.gravity.Z, 1e-5);
    EXPECT_NEAR(is.d.CableWeight, was.d.CableWeight, 1e-4);
    EXPECT_NEAR(is.d.TotalWeight, was.d.TotalWeight, 1e-4);
    EXPECT_EQ(is.d.FlyingPoint, was.d.FlyingPoint);
    EXPECT_NEAR(is.d.FrontPickupLoad, was.d.FrontPickupLoad, 1e-4);
    EXPECT_NEAR(is.d.RearPickupLoad, was.d.RearPickupLoad, 1e-4);
}

// An aimed array flown from one point hangs, once saved and opened again, copied in place or saved in
// a sound system and inserted, from the pick point it hung from: the same figures, and AutoSplay over the
// same zones changes nothing. Its figures after the open are those of that hang. Stored with a point that is
// none of its frame's, it opens hung from the pick point its mechanics choose, its figures those of where it
// hangs.
TEST_F(AutoSplayFixture, AnAimedArrayKeepsItsPickPointThroughSaveOpenAndCopy) {
    struct Case {
        const char* name;
        float height;
        float zones[2][2]; // from, length
    };
    const Case cases[] = {
        {"its centre of gravity below a pick point", 8, {{10, 10}, {30, 20}}},
        {"its centre of gravity beyond the pick points", 10, {{11, 10}, {31, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.editor->Kinds.Get<TLineArrayKind>()->RemoveAll();
        f.editor->Kinds.Get<TZoneKind>()->RemoveAll();
        TCabArray* a = flown(8);
        a->SetPosition({1, -c.height, 0});
        a->SetIncludeCableInCalculation(true);
        a->RecalcMechanics();
        a->SetArrayOrigin();
        splay->AutoSplayArray(*a, {floor(c.zones[0][0], c.zones[0][1]), floor(c.zones[1][0], c.zones[1][1])});
        const RiggingSeen aimed = Rigging(*a);

        TSystem system(f.project.get());
        system.ObjectList().push_back(a);
        docs->Systems->WriteSoundSystemFile(path("Aimed.system").string(), system, {});

        TCabArray* copy = f.project->DuplicateArray(*a, {0, 0, 0}, {0, 0, 0});
        EXPECT_EQ(copy->MechanicalData().TotalWeight, aimed.d.TotalWeight);
        ExpectSameRigging("copied", aimed, Rigging(*copy));

        const std::filesystem::path file = path("Aimed.V3DPrj");
        ASSERT_TRUE(docs->SaveProjectFile(file.string()));
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        ASSERT_EQ(f.project->NCabArrays(), 2);
        TCabArray* opened = f.project->CabArrays()[0].get();
        const TMechanicalData asOpened = opened->MechanicalData();
        const RiggingSeen reopened = Rigging(*opened);
        ExpectSameRigging("opened", aimed, reopened);
        EXPECT_EQ(asOpened.MostTopPoint, reopened.d.MostTopPoint);
        EXPECT_EQ(asOpened.GravityCenter, reopened.d.GravityCenter);
        splay->AutoSplayArray(*opened,
                              {f.project->MappingZones()[0].get(), f.project->MappingZones()[1].get()});
        ExpectSameRigging("aimed again", aimed, Rigging(*opened));
        ASSERT_TRUE(docs->Systems->OpenSoundSystemFile(path("Aimed.system").string()));
        ASSERT_EQ(f.project->NCabArrays(), 3);
        ExpectSameRigging("inserted", aimed, Rigging(*f.project->CabArrays().back()));

        // Stored with no pick point of its frame.
        rProjectFile record;
        ASSERT_TRUE(OpenProjectRecord(file, record, "Vendrel"));
        record.CabArrays.resize(1);
        record.CabArrays[0].OriginPoint = {0, 0, 0};
        record.GlobalStaticData.NCabArrays = 1;
        SaveProjectRecord(file, record);
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        ASSERT_EQ(f.project->NCabArrays(), 1);
        TCabArray& legacy = *f.project->CabArrays()[0];
        const TMechanicalData legacyOpened = legacy.MechanicalData();
        const RiggingSeen legacySeen = Rigging(legacy);
        EXPECT_EQ(legacyOpened.MostTopPoint, legacySeen.d.MostTopPoint);
        EXPECT_EQ(legacyOpened.GravityCenter, legacySeen.d.GravityCenter);
        EXPECT_EQ(legacyOpened.FlyingPoint, legacySeen.d.FlyingPoint);
    }
}

// From the scene menu: every selected flown array, with the same zones; a stack is left alone.
TEST_F(AutoSplayFixture, TheMenuAimsTheSelectedFlownArrays) {
    floor(5, 40);
    TCabArray* one = flown(3);
    TCabArray* stack = flown(3, false, TArrayMounting::qzaStacked);
    TCabArray* two = flown(3);
    for (TCabArray* a : {one, stack, two}) {
        f.editor->Selection.Select(a);
    }
    const std::vector<float> stacked = splays(*stack);
    splay->ArrayAutoSplayActionExecute(true);
    ASSERT_EQ(chosen.size(), 6u);
    EXPECT_EQ(chosen[0].first->MyCabArray(), one);
    EXPECT_EQ(chosen[3].first->MyCabArray(), two);
    EXPECT_EQ(splays(*stack), stacked);

    // No predictable zone at all.
    chosen.clear();
    f.project->MappingZones()[0]->SetMappingSides(TMappingSides::qzaNoSPLMap);
    f.boxes.shown.clear();
    splay->ArrayAutoSplayActionExecute(true);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "AutoSplay: Cannot find any predictable zone.");
    EXPECT_TRUE(chosen.empty());
}

} // namespace
} // namespace vendrel
