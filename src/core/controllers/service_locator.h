#pragma once

#include <QtGlobal>
#include <any>
#include <map>
#include <memory>
#include <typeindex>

namespace dravnel {

// Holds exactly one instance per registered type for the whole run. Start-up registers the
// shared state holders; everyone else asks for "the" instance.
class ServiceLocator {
public:
    template <typename T> static T& registerSingleton(std::shared_ptr<T> instance) {
        Q_ASSERT(instance);
        T& ref = *instance;
        entries()[std::type_index(typeid(T))] = std::move(instance);
        return ref;
    }

    // The registered instance; asking for a type nobody registered is a programming error.
    template <typename T> static T& get() {
        T* found = tryGet<T>();
        Q_ASSERT_X(found, "ServiceLocator::get", typeid(T).name());
        return *found;
    }

    template <typename T> static T* tryGet() {
        const auto it = entries().find(std::type_index(typeid(T)));
        if (it == entries().end())
            return nullptr;
        return std::any_cast<std::shared_ptr<T>>(it->second).get();
    }

    template <typename T> static bool isRegistered() { return tryGet<T>() != nullptr; }

#ifdef DRAVNEL_DEV_TOOLS
    // Test seam: forgets every instance, for tests that start the program over.
    static void reset() { entries().clear(); }
#endif

private:
    static std::map<std::type_index, std::any>& entries() {
        static std::map<std::type_index, std::any> registry;
        return registry;
    }
};

} // namespace dravnel
