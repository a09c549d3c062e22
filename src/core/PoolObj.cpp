/*
 * Ties the component and field names written in templates to the members that receive them.
 */
#include "core/PoolObj.h"

#include "engine/template/ComponentRegistry.h"

void PoolObj::RegisterType() {
    engine::ComponentRegistry::Register<PoolObj>("PoolObj", engine::Field("maxNum", &PoolObj::maxNum),
                                                 engine::Field("customParent", &PoolObj::customParent));
}
