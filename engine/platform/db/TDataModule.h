#pragma once
// A data module: named components (connections, data sets, data sources) held in the order they were declared,
// each with its tag, and destroyed in the reverse order.
#include <memory>
#include <string>
#include <vector>

namespace db {

class TADOConnection;
class TADOQuery;
class TADOTable;
class TDataSource;

// The class name a component answers, matched exactly as the class library matches it.
template <class T> inline constexpr const char* ComponentClass = "";
template <> inline constexpr const char* ComponentClass<TADOConnection> = "TADOConnection";
template <> inline constexpr const char* ComponentClass<TADOTable> = "TADOTable";
template <> inline constexpr const char* ComponentClass<TADOQuery> = "TADOQuery";
template <> inline constexpr const char* ComponentClass<TDataSource> = "TDataSource";

class TDataModule {
public:
    explicit TDataModule(std::string name = std::string()) : Name(std::move(name)) {}
    TDataModule(const TDataModule&) = delete;
    TDataModule& operator=(const TDataModule&) = delete;
    virtual ~TDataModule();

    // Declares a component of the module; the module owns it. Names are unique within the module.
    template <class T> T* Add(const std::string& name, int tag = 0)
    {
        auto holder = std::make_unique<Holder<T>>(name);
        T* object = &holder->Object;
        holder->TagRef() = tag;
        Append(std::move(holder));
        return object;
    }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    const std::string& ComponentName(int index) const { return components_.at(static_cast<std::size_t>(index))->Name; }
    // "TADOConnection", "TADOTable", "TADOQuery", "TDataSource", or "" for another class.
    std::string ComponentClassName(int index) const { return components_.at(static_cast<std::size_t>(index))->ClassName(); }
    int ComponentTag(int index) const { return components_.at(static_cast<std::size_t>(index))->TagRef(); }
    // The component at the position when it is of that class; null otherwise.
    template <class T> T* Component(int index) const
    {
        auto* holder = dynamic_cast<Holder<T>*>(components_.at(static_cast<std::size_t>(index)).get());
        return holder != nullptr ? &holder->Object : nullptr;
    }
    // Null when the module has no component of that name and class.
    template <class T> T* FindComponent(const std::string& name) const
    {
        const int index = IndexOf(name);
        return index < 0 ? nullptr : Component<T>(index);
    }
    int IndexOf(const std::string& name) const;

    std::string Name;

private:
    struct Base {
        explicit Base(std::string name) : Name(std::move(name)) {}
        virtual ~Base() = default;
        virtual std::string ClassName() const = 0;
        virtual int& TagRef() = 0;
        std::string Name;
    };
    template <class T> struct Holder final : Base {
        explicit Holder(std::string name) : Base(std::move(name)) { NameObject(Object, Name); }
        std::string ClassName() const override { return ComponentClass<T>; }
        int& TagRef() override { return Object.Tag; }
        T Object;
    };
    template <class T> static void NameObject(T& object, const std::string& name)
    {
        if constexpr (requires { object.Name = name; })
            object.Name = name;
    }

    void Append(std::unique_ptr<Base> component);

    std::vector<std::unique_ptr<Base>> components_;
};

}  // namespace db
