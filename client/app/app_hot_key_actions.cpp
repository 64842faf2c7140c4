#include "client/app/app_hot_key_actions.h"

#include "client/app/simple_engine.h"

void CAppHotKeyActions::PickupWorldItems() {
    m_Engine.PickupWorldItem();
}

void CAppHotKeyActions::AddSystemMessage(const std::string& text, const std::array<uint8_t, 4>& rgba) {
    m_Engine.GetInfoBox().AddMessage(0, text, rgba.data());
}
