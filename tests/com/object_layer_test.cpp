// The pieces a container uses to find, make and listen to an object it knows by name:
// the class registry, connection points and variant conversion.
#include <gtest/gtest.h>

#include "platform/com/class_registry.h"
#include "platform/com/connection_points.h"
#include "platform/com/variant_change.h"

namespace vexlo::com {
namespace {

// The class and the events interface differ only in their first field, so a test that mixes them
// up fails on equality rather than passing by chance.
constexpr CLSID kTestClass{0x4A1C2E31u, 0x7B0D, 0x4F6E, {0x9A, 0x51, 0x0C, 0x3D, 0x7E, 0x21, 0x64, 0x90}};
constexpr IID kEvents{0x4A1C2E32u, 0x7B0D, 0x4F6E, {0x9A, 0x51, 0x0C, 0x3D, 0x7E, 0x21, 0x64, 0x90}};

// A counted object that answers IUnknown, IDispatch and, optionally, the events interface;
// it records the calls it receives and may run something while it is called.
class Listener final : public IDispatch {
public:
    // The object starts with a count of 1 and Adopt takes that reference without adding one, so
    // the returned Ref holds the only reference.
    static Ref<Listener> Create(bool offersEvents) { return Ref<Listener>::Adopt(new Listener(offersEvents)); }
    HRESULT QueryInterface(const IID& iid, void** out) override {
        // A listener made without events refuses kEvents here, and the Advise test relies on that
        // refusal to get CONNECT_E_CANNOTCONNECT.
        if (iid == IID_IUnknown || iid == IID_IDispatch || (offersEvents_ && iid == kEvents)) {
            *out = static_cast<IDispatch*>(this);
            // A successful answer adds a reference for the caller, who must release it; a refusal
            // nulls *out so the caller never reads a stale pointer.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++count; }
    uint32_t Release() override {
        uint32_t left = --count;
        // The object deletes itself when the last reference goes, so it must only ever be made
        // through Create and held by counted references.
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(uint32_t* c) override { *c = 0; return S_OK; }
    HRESULT GetTypeInfo(uint32_t, uint32_t, TypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID&, const std::u16string_view*, uint32_t, uint32_t, DispId*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DispId member, const IID&, uint32_t, uint16_t, DispParams* params, Variant*) override {
        calls.push_back(member);
        // lastFirst keeps back() of the argument list; with the single argument these tests pass,
        // that is the argument itself.
        if (params && !params->args.empty()) lastFirst = params->args.back();
        // The hook runs inside the call, which lets a test reenter the connection point while it
        // is firing.
        if (duringCall) duringCall();
        return S_OK;
    }

    // The count is public so tests can check exactly how many references the connection point or
    // registry holds.
    uint32_t count = 1;
    std::vector<DispId> calls;
    Variant lastFirst;
    std::function<void()> duringCall;

private:
    explicit Listener(bool offersEvents) : offersEvents_(offersEvents) {}
    bool offersEvents_;
};

// A container that owns one connection point, as an object would.
class Source final : public IConnectionPointContainer {
public:
    Source() { point = ConnectionPoint::Create(this, kEvents); }
    // The point is cleared while the Source is still alive, since the point was made with a
    // pointer to this Source.
    ~Source() { point->Clear(); }
    // The Source lives on the stack, so it answers every interface with itself and its AddRef and
    // Release neither count nor delete.
    HRESULT QueryInterface(const IID&, void** out) override { *out = this; return S_OK; }
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override {
        *out = ConnectionPointEnumerator::Create({Ref<IConnectionPoint>(point.get())}).Detach();
        return S_OK;
    }
    HRESULT FindConnectionPoint(const IID&, IConnectionPoint** out) override {
        *out = Ref<IConnectionPoint>(point.get()).Detach();
        return S_OK;
    }
    Ref<ConnectionPoint> point;
};

TEST(ClassRegistry, FindsAClassByNameWithoutRegardToCaseAndMakesItsObjects) {
    int made = 0;
    ASSERT_TRUE(RegisterClassObject(u"Test.Listener", kTestClass, [&made] {
        ++made;
        // Counts traced: Create gives 1, the Ref<IUnknown> adds 1 to make 2, and the temporary
        // Ref<Listener> drops back to 1; the caller's interface query then leaves exactly 1, which
        // the check below expects.
        return Ref<IUnknown>(Listener::Create(true).get());
    }));
    CLSID found;
    // The name is looked up without regard to case, so this spelling finds the class registered as
    // "Test.Listener".
    EXPECT_EQ(CLSIDFromProgID(u"test.LISTENER", &found), S_OK);
    EXPECT_EQ(found, kTestClass);
    void* object = nullptr;
    ASSERT_EQ(CoCreateInstance(found, nullptr, CLSCTX_ALL, IID_IDispatch, &object), S_OK);
    // The out pointer already carries a reference, so it is adopted rather than wrapped.
    Ref<IDispatch> d = Ref<IDispatch>::Adopt(static_cast<IDispatch*>(object));
    EXPECT_EQ(static_cast<Listener*>(d.get())->count, 1u) << "the caller holds the only reference";
    EXPECT_EQ(made, 1);

    // Any non-null outer object is refused, because these classes cannot be aggregated.
    EXPECT_EQ(CoCreateInstance(found, d.get(), CLSCTX_ALL, IID_IDispatch, &object), CLASS_E_NOAGGREGATION);
    // The factory runs but the object lacks the interface, so the call fails and object comes back
    // null.
    EXPECT_EQ(CoCreateInstance(found, nullptr, CLSCTX_ALL, IID_IConnectionPoint, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    ASSERT_TRUE(RevokeClassObject(kTestClass));
    // Once the class is revoked, both name lookup and creation fail, and the lookup resets found
    // to a value-initialized CLSID.
    EXPECT_EQ(CLSIDFromProgID(u"Test.Listener", &found), CO_E_CLASSSTRING);
    EXPECT_EQ(found, CLSID{});
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
}

TEST(ClassRegistry, RefusesNamesItCouldNotKeep) {
    auto factory = [] { return Ref<IUnknown>(); };
    // Three registrations are refused: an empty name, a name one unit past kMaxProgIdLength, and a
    // null factory.
    EXPECT_FALSE(RegisterClassObject(u"", kTestClass, factory));
    EXPECT_FALSE(RegisterClassObject(std::u16string(kMaxProgIdLength + 1, u'a'), kTestClass, factory));
    EXPECT_FALSE(RegisterClassObject(u"Test.NoFactory", kTestClass, nullptr));
    CLSID found;
    EXPECT_EQ(CLSIDFromProgID(std::u16string(kMaxProgIdLength + 1, u'a'), &found), CO_E_CLASSSTRING);
    // A factory that makes nothing is a failure, not an object.
    ASSERT_TRUE(RegisterClassObject(u"Test.Nothing", kTestClass, factory));
    // object is preset to a non-null value so the check below proves that a failed creation clears
    // it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object), E_OUTOFMEMORY);
    EXPECT_EQ(object, nullptr);
    // The registry persists across tests in this process, so the test revokes what it added.
    RevokeClassObject(kTestClass);
}

TEST(ConnectionPoints, AdviseKeepsOnlySinksOfTheInterfaceAndUnadviseLetsThemGo) {
    Source source;
    auto good = Listener::Create(true);
    auto stranger = Listener::Create(false);
    // cookie is preset to 99 so the next check shows that a refused Advise zeroes it.
    uint32_t cookie = 99;
    EXPECT_EQ(source.point->Advise(stranger.get(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    ASSERT_EQ(source.point->Advise(good.get(), &cookie), S_OK);
    // The point holds one reference to each advised sink, taking good from 1 to 2; Unadvise gives
    // it back, so the count returns to 1.
    EXPECT_EQ(good->count, 2u);
    source.point->FireDispatch(197, DispParams::InCallOrder({Variant::Text(u"hello")}));
    EXPECT_EQ(good->calls, std::vector<DispId>{197});
    EXPECT_EQ(good->lastFirst, Variant::Text(u"hello"));
    EXPECT_EQ(stranger->calls.size(), 0u);
    EXPECT_EQ(source.point->Unadvise(cookie), S_OK);
    // A cookie can be used only once; after the sink is gone the same cookie finds no connection.
    EXPECT_EQ(source.point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(good->count, 1u);
}

TEST(ConnectionPoints, ASinkMayUnadviseItselfWhileCalledAndTheListIsBounded) {
    Source source;
    auto sink = Listener::Create(true);
    uint32_t cookie = 0;
    ASSERT_EQ(source.point->Advise(sink.get(), &cookie), S_OK);
    sink->duringCall = [&] { source.point->Unadvise(cookie); };
    // The sink unadvises itself during call 1, so call 2 reaches nobody and only 1 is recorded.
    source.point->FireDispatch(1, {});
    source.point->FireDispatch(2, {});
    EXPECT_EQ(sink->calls, std::vector<DispId>{1});

    std::vector<Ref<Listener>> many;
    // The self-unadvised sink left the list empty, so it now holds exactly
    // kMaxSinksPerConnectionPoint sinks and one more Advise is refused.
    for (size_t i = 0; i < kMaxSinksPerConnectionPoint; ++i) {
        many.push_back(Listener::Create(true));
        ASSERT_EQ(source.point->Advise(many.back().get(), &cookie), S_OK);
    }
    EXPECT_EQ(source.point->Advise(sink.get(), &cookie), CONNECT_E_ADVISELIMIT);
}

TEST(ConnectionPoints, TheEnumeratorHandsOutEachPointOnceUntilReset) {
    Source source;
    Ref<IEnumConnectionPoints> e;
    {
        IEnumConnectionPoints* raw = nullptr;
        ASSERT_EQ(source.EnumConnectionPoints(&raw), S_OK);
        e = Ref<IEnumConnectionPoints>::Adopt(raw);
    }
    IConnectionPoint* points[2] = {};
    uint32_t fetched = 0;
    // Two are asked for but only one point exists, so Next reports S_FALSE with fetched set to 1.
    EXPECT_EQ(e->Next(2, points, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    IID id;
    EXPECT_EQ(points[0]->GetConnectionInterface(&id), S_OK);
    EXPECT_EQ(id, kEvents);
    // Next returned the point with a reference, which is adopted here so it gets released.
    Ref<IConnectionPoint>::Adopt(points[0]);
    EXPECT_EQ(e->Next(1, points, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Reset(), S_OK);
    // After Reset only one point remains to skip, so skipping two falls short and gives S_FALSE.
    EXPECT_EQ(e->Skip(2), S_FALSE);
}

struct ChangeCase {
    const char* what;
    Variant in;
    uint16_t flags;
    VarType to;
    HRESULT result;
    Variant out;
};

// Worked cases: true becomes "-1", 2.5 rounds to the even 2, 3e9 exceeds INT32_MAX (2147483647)
// and overflows, and the raw VT_UI4 -1 reads as 4294967295.
TEST(VariantChangeType, ConvertsWhatHasAValueAndRefusesTheRest) {
    const ChangeCase cases[] = {
        {"integer to text", Variant::Int(-42), 0, VT_BSTR, S_OK, Variant::Text(u"-42")},
        {"unsigned to text", Variant::Raw(VT_UI4, -1), 0, VT_BSTR, S_OK, Variant::Text(u"4294967295")},
        {"double to text", Variant::Double(2.5), 0, VT_BSTR, S_OK, Variant::Text(u"2.5")},
        {"boolean to text", Variant::Bool(true), 0, VT_BSTR, S_OK, Variant::Text(u"-1")},
        {"boolean as a word", Variant::Bool(false), VARIANT_ALPHABOOL, VT_BSTR, S_OK, Variant::Text(u"False")},
        {"empty to text", Variant(), 0, VT_BSTR, S_OK, Variant::Text(u"")},
        {"null to text", Variant::Raw(VT_NULL, 0), 0, VT_BSTR, DISP_E_TYPEMISMATCH, Variant()},
        {"error to text", Variant::Raw(VT_ERROR, 5), 0, VT_BSTR, DISP_E_TYPEMISMATCH, Variant()},
        {"object to text", Variant::Object(nullptr), 0, VT_BSTR, DISP_E_TYPEMISMATCH, Variant()},
        {"null pointer text", Variant::NullText(), 0, VT_BSTR, DISP_E_TYPEMISMATCH, Variant()},
        {"text to integer", Variant::Text(u" 17 "), 0, VT_I4, S_OK, Variant::Int(17)},
        {"half rounds to even", Variant::Double(2.5), 0, VT_I4, S_OK, Variant::Int(2)},
        {"too large", Variant::Double(3e9), 0, VT_I4, DISP_E_OVERFLOW, Variant()},
        {"not a number", Variant::Text(u"12abc"), 0, VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"endless digits", Variant::Text(std::u16string(kMaxNumericTextLength + 1, u'1')), 0, VT_R8,
         DISP_E_TYPEMISMATCH, Variant()},
        {"word to boolean", Variant::Text(u"TRUE"), 0, VT_BOOL, S_OK, Variant::Bool(true)},
        {"zero to boolean", Variant::Int(0), 0, VT_BOOL, S_OK, Variant::Bool(false)},
        {"same type is a copy", Variant::Text(u"x"), 0, VT_BSTR, S_OK, Variant::Text(u"x")},
        {"no such target", Variant::Int(1), 0, VT_DISPATCH, DISP_E_TYPEMISMATCH, Variant()},
    };
    for (const ChangeCase& c : cases) {
        // out starts as Int(123) so each failing case proves the output is reset to an empty
        // Variant.
        Variant out = Variant::Int(123);
        EXPECT_EQ(VariantChangeType(&out, c.in, c.flags, c.to), c.result) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
    Variant same = Variant::Int(5);
    // The source and the destination are the same variable here, and it is converted in place.
    EXPECT_EQ(VariantChangeType(&same, same, 0, VT_BSTR), S_OK);
    EXPECT_EQ(same, Variant::Text(u"5")) << "a variable converts in place";
}

}  // namespace
}  // namespace vexlo::com
