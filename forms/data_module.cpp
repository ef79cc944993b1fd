/*
 * Registers the module with Screen for its lifetime, and uses created_ to pair each OnCreate with
 * a single OnDestroy.
 */
#include "forms/data_module.h"

#include "forms/application.h"
#include "forms/screen.h"

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {
    if (Screen) Screen->AddDataModule(this);
}

TDataModule::~TDataModule() {
    BeforeDestruction();
}

void TDataModule::BeforeDestruction() {
    if (created_) {
        // Cleared before the handler runs, so the destructor's repeat call skips it.
        created_ = false;
        if (OnDestroy) OnDestroy(this);
    }
    if (Screen) Screen->RemoveDataModule(this);
    TComponent::BeforeDestruction();
}

void TDataModule::AfterLoading() {
    if (created_) return;
    created_ = true;
    if (OnCreate) OnCreate(this);
}
