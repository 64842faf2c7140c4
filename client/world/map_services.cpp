/*
 * Reads and replaces the one services object kept in a CSingleObject slot.
 */
#include "client/world/map_services.h"

#include "client/base/single_object.h"

CMapServices& GetMapServices() {
    return CSingleObject<CMapServices>::Get();
}
void SetMapServices(CMapServices* services) {
    CSingleObject<CMapServices>::Install(services);
}
