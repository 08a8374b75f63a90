// The objects that live for the whole run: the channel receiver and the language manager.
// They are made once at start-up, before the first scene, and keep themselves across loads.
#include "platform/app.h"
#include "services/ClientIdeMessage.h"
#include "services/LanguageManager.h"

namespace ls {
namespace {

const app::StartHook makeRunObjects([](const app::Config&, World& world) {
    world.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
    world.create("LanguageManager")->addComponent<LanguageManager>();
});

}  // namespace
}  // namespace ls
