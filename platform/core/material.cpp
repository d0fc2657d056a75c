/*
 * Stores one material per source and passes each change on to the registered clients. The setters
 * of the derived sources copy the current material, alter one field and hand the copy to
 * SetMaterial, which stores it and does the telling. Such a copy shares the texture image rather
 * than duplicating it. Clients are held by plain pointer, so a client must call RemoveClient
 * before it dies, unless the source went first and told it so.
 */
#include "platform/core/material.h"

#include <algorithm>
#include <utility>

namespace vendrel {

namespace {
// Lets the Texture getters return a reference even when there is no image.
const TBitmap& emptyBitmap() {
    static const TBitmap empty;
    return empty;
}
// An empty bitmap becomes nullptr, so that "no texture" has a single form that drawing code can
// test.
std::shared_ptr<const TBitmap> shareTexture(const TBitmap& b) {
    return b.IsEmpty() ? nullptr : std::make_shared<const TBitmap>(b);
}
std::shared_ptr<const TBitmap> shareTexture(TBitmap&& b) {
    return b.IsEmpty() ? nullptr : std::make_shared<const TBitmap>(std::move(b));
}
} // namespace

// The list is emptied before anyone is told, so a client that calls RemoveClient in its answer
// does not disturb the loop. The derived part of the source is already destroyed by then; clients
// may use the pointer only as a TMaterialSource.
TMaterialSource::~TMaterialSource() {
    std::vector<IMaterialClient*> clients;
    clients.swap(FClients);
    for (IMaterialClient* c : clients) {
        c->MaterialFreed(this);
    }
}

const TMaterial& TMaterialSource::ValidMaterial(const TMaterialSource* Source) {
    static const TMaterial defaultMaterial;
    return Source != nullptr ? Source->FMaterial : defaultMaterial;
}

// A second registration of the same client is ignored, so one change is told once and one
// RemoveClient is enough.
void TMaterialSource::AddClient(IMaterialClient* Client) {
    if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end()) {
        FClients.push_back(Client);
    }
}

void TMaterialSource::RemoveClient(IMaterialClient* Client) {
    FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
}

void TMaterialSource::SetMaterial(const TMaterial& Value) {
    FMaterial = Value;
    // A client may unregister while being told.
    const std::vector<IMaterialClient*> clients = FClients;
    // The loop runs over the copy and looks each client up in the live list, which skips one that
    // an earlier client removed, and perhaps freed, meanwhile. A client added during the loop
    // first hears of the next change.
    for (IMaterialClient* c : clients) {
        if (std::find(FClients.begin(), FClients.end(), c) != FClients.end()) {
            c->MaterialChanged(this);
        }
    }
}

TColorMaterialSource::TColorMaterialSource(TComponent* AOwner) : TMaterialSource(AOwner) {
    TMaterial m;
    m.Kind = TMaterialKind::mkColor;
    SetMaterial(m);
}

// SetMaterial tells the clients even when nothing differs, so equal values are stopped here.
void TColorMaterialSource::SetColor(TAlphaColor Value) {
    if (Value == Material().Color) {
        return;
    }
    TMaterial m = Material();
    m.Color = Value;
    SetMaterial(m);
}

TLightMaterialSource::TLightMaterialSource(TComponent* AOwner) : TMaterialSource(AOwner) {}

// Each generated setter returns early on an equal value, as SetColor does.
#define VENDREL_LIGHT_SETTER(Name, Type)                                                                     \
    void TLightMaterialSource::Set##Name(Type Value) {                                                       \
        if (Value == Material().Name) {                                                                      \
            return;                                                                                          \
        }                                                                                                    \
        TMaterial m = Material();                                                                            \
        m.Name = Value;                                                                                      \
        SetMaterial(m);                                                                                      \
    }
VENDREL_LIGHT_SETTER(Diffuse, TAlphaColor)
VENDREL_LIGHT_SETTER(Ambient, TAlphaColor)
VENDREL_LIGHT_SETTER(Emissive, TAlphaColor)
VENDREL_LIGHT_SETTER(Specular, TAlphaColor)
VENDREL_LIGHT_SETTER(Shininess, int)
#undef VENDREL_LIGHT_SETTER

const TBitmap& TLightMaterialSource::Texture() const {
    // The reference holds until the next texture change, which may release the image.
    return Material().Texture ? *Material().Texture : emptyBitmap();
}

// Images are not compared, so setting the same texture again still tells the clients.
void TLightMaterialSource::SetTexture(const TBitmap& Value) {
    TMaterial m = Material();
    m.Texture = shareTexture(Value);
    SetMaterial(m);
}

void TLightMaterialSource::SetTexture(TBitmap&& Value) {
    TMaterial m = Material();
    m.Texture = shareTexture(std::move(Value));
    SetMaterial(m);
}

void TLightMaterialSource::SetSharedTexture(std::shared_ptr<const TBitmap> Value) {
    TMaterial m = Material();
    m.Texture = Value && !Value->IsEmpty() ? std::move(Value) : nullptr;
    SetMaterial(m);
}

TTextureMaterialSource::TTextureMaterialSource(TComponent* AOwner) : TMaterialSource(AOwner) {
    TMaterial m;
    m.Kind = TMaterialKind::mkTexture;
    SetMaterial(m);
}

const TBitmap& TTextureMaterialSource::Texture() const {
    return Material().Texture ? *Material().Texture : emptyBitmap();
}

void TTextureMaterialSource::SetTexture(const TBitmap& Value) {
    TMaterial m = Material();
    m.Texture = shareTexture(Value);
    SetMaterial(m);
}

void TTextureMaterialSource::SetTexture(TBitmap&& Value) {
    TMaterial m = Material();
    m.Texture = shareTexture(std::move(Value));
    SetMaterial(m);
}

void TTextureMaterialSource::SetSharedTexture(std::shared_ptr<const TBitmap> Value) {
    TMaterial m = Material();
    m.Texture = Value && !Value->IsEmpty() ? std::move(Value) : nullptr;
    SetMaterial(m);
}

} // namespace vendrel
