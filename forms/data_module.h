// A data module: a non-visual container of components (menus, timers) built in code inside a
// loading phase like a form; OnCreate runs when that phase ends, OnDestroy when it is freed.
#pragma once

#include "forms/component.h"

class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* AOwner);
    ~TDataModule() override;
    void BeforeDestruction() override;
    void AfterLoading() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

private:
    bool created_ = false;
};
