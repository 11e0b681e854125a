#pragma once
// Assets (materials, sprites, configuration assets) are shared, reference-counted data that outlive
// scene objects. Each asset type is reflected like a component (INDIGO_ASSET + reflect in its .cpp).
#include <string>

#include "engine/core/object.h"
#include "engine/core/type_decl.h"

namespace engine {

class Asset : public Object {
public:
    virtual const TypeInfo& typeInfo() const = 0;
    const std::string& assetName() const { return name_; }
    void setAssetName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
};

}  // namespace engine
