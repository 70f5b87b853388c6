/*
 * Builds clsXML trees by hand or by parsing and checks what lookup, attributes, copying, merging,
 * pruning and repeated reading do to them. Most tests start from a parentless node on the stack.
 * The pointers that the Add and Find calls return point into that tree and are not deleted by the
 * tests, while a Clone result is held by a unique_ptr. LongTextsDocument and ExpectLongTexts work
 * as a pair: one writes a document marked with a tag, the other looks for that tag in names,
 * values and attributes, so texts left over from another reading show up.
 */
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vornbase {
namespace {

using testing::Str;

TEST(XmlTree, ConstructorRefusesTypesOutsideTheKinds)
{
    // The two values sit just outside the accepted range: 9 is refused here, while 8, tried after
    // the loop, must still construct.
    for (int type : {-1, 9}) {
        try {
            clsXML node(type);
            FAIL() << "type " << type << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "invalid xml type");
        }
    }
    EXPECT_NO_THROW(clsXML(8));
}

// Trees made and dropped on several threads at once, one made on a thread and dropped on another, and a tree
// outliving many others all keep their contents.
TEST(XmlTree, TreesOnSeveralThreadsKeepTheirNodes)
{
    // Each child carries its index twice, in the attribute and in the text, so a mixed-up node can
    // be told from its neighbours. For n = 1 the result is <radice><voce n="0">valore
    // 0</voce></radice>.
    const auto documento = [](int n) {
        std::string testo = "<radice>";
        for (int i = 0; i < n; ++i)
            testo += "<voce n=\"" + std::to_string(i) + "\">valore " + std::to_string(i) + "</voce>";
        return testo + "</radice>";
    };
    // This tree is built before the threads start and read after they have ended, so it lives
    // through the making and dropping of the others.
    clsXML longevo;
    ASSERT_GT(longevo.Parse(clsString(documento(50).c_str())), 0);
    std::unique_ptr<clsXML> passato;
    // The worker fills the pointer through a reference. The join below orders that write before
    // the reads on the main thread, so no lock is needed.
    std::thread produttore([&] {
        passato = std::make_unique<clsXML>();
        passato->Parse(clsString(documento(3000).c_str()));
    });
    produttore.join();
    std::vector<std::thread> fili;
    // The vector has its full size before the threads start and each thread writes its own slot.
    // Growing it later would move the elements under the running threads.
    std::vector<int> contati(4, 0);
    for (int f = 0; f < 4; ++f)
        fili.emplace_back([&, f] {
            // Both trees die at the end of each round, so the threads keep allocating and freeing
            // against one another. Thread 3 counts 503 children in 20 rounds, which makes 10060.
            for (int giro = 0; giro < 20; ++giro) {
                clsXML albero;
                albero.Parse(clsString(documento(500 + f).c_str()));
                clsXML copia(albero);
                contati[static_cast<std::size_t>(f)] += copia.FindNode("radice")->ChildCount();
            }
        });
    // The counts may be read once these joins are done. A std::thread destroyed while still
    // joinable would end the program.
    for (std::thread& filo : fili)
        filo.join();
    EXPECT_EQ(contati, (std::vector<int>{20 * 500, 20 * 501, 20 * 502, 20 * 503}));
    ASSERT_NE(passato->FindNode("radice"), nullptr);
    EXPECT_EQ(passato->FindNode("radice")->ChildCount(), 3000);
    EXPECT_EQ(Str(passato->FindNode("radice")->ChildAt(2999)->GetValue()), "valore 2999");
    // The tree made on the worker thread is dropped here on the main one, and the older tree is
    // read afterwards to show that it was not disturbed.
    passato.reset();
    EXPECT_EQ(Str(longevo.FindNode("radice")->ChildAt(49)->GetAttribute("n")), "49");
}

TEST(XmlTree, AddChildNamesByKind)
{
    clsXML root;
    // An element needs a name, while a CDATA section or an object does not. The name "x" given to
    // the CDATA section is dropped.
    EXPECT_EQ(root.AddChild(clsXML::kElement, ""), nullptr);
    clsXML* cdata = root.AddChild(clsXML::kCData, "x");
    ASSERT_NE(cdata, nullptr);
    EXPECT_TRUE(cdata->GetName().IsEmpty());
    clsXML* object = root.AddChild(clsXML::kObject, "");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetType(), clsXML::kObject);
    // A value without a name is refused. The next call has a name but an empty value, and is
    // refused with its last argument true. Neither leaves a child behind, so the count stays at
    // the CDATA section and the object.
    EXPECT_EQ(root.AddValue("", "v"), nullptr);
    EXPECT_EQ(root.AddValue("a", "", false, true), nullptr);
    EXPECT_EQ(root.ChildCount(), 2);
}

TEST(XmlTree, LookupIgnoresLetterCaseAndTakesTheFirstOfEqualKeys)
{
    clsXML root;
    root.AddValue("name", "1");
    // A second child under an equal key is kept as a child of its own; it neither replaces the
    // first nor is refused. Lookups by name still answer with "1".
    root.AddValue("name", "2");
    ASSERT_NE(root.FindChild("NAME"), nullptr);
    EXPECT_EQ(Str(root.FindChild("NAME")->GetValue()), "1");
    EXPECT_EQ(Str(root.GetChildValue("Name")), "1");
    EXPECT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.FindChild("other"), nullptr);
    // With the second argument true a missing child is created instead of giving null, and it is a
    // plain element.
    clsXML* created = root.FindChild("other", true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetType(), clsXML::kElement);
}

TEST(XmlTree, FindPath)
{
    clsXML root;
    clsXML* a = root.AddElement("a");
    clsXML* b = a->AddValue("b", "1");
    b->SetAttribute("k", "v");
    // The path starts at the children of the node it is called on. Letter case and one trailing
    // slash make no difference, and an empty path gives the node itself. A leading slash finds
    // nothing in this tree.
    EXPECT_EQ(root.FindPath("a/b"), b);
    EXPECT_EQ(root.FindPath("A/B/"), b);
    EXPECT_EQ(root.FindPath(""), &root);
    EXPECT_EQ(root.FindPath("/x"), nullptr);
    EXPECT_EQ(root.FindPath("a/c"), nullptr);
    // With an attribute name and value, the search goes on to the children of the node at the
    // path: "a" is reached first, then its child b is returned because k is "v", which equals "V"
    // when case is ignored.
    EXPECT_EQ(root.FindPath("a", "k", "V"), b);
    EXPECT_EQ(Str(root.GetPathValue("a/b")), "1");
    EXPECT_EQ(Str(root.GetPathValue("a/z", "default")), "default");
}

TEST(XmlTree, SetPathValueAddsTheWholePathAsOneName)
{
    clsXML root;
    // No step of the path exists, so no nested a and b are made: the root gets one child whose
    // name holds the slash.
    root.SetPathValue("a/b", "1");
    ASSERT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(Str(root.ChildAt(0)->GetName()), "a/b");
    EXPECT_EQ(Str(root.ChildAt(0)->GetValue()), "1");
    // Here both steps exist already, so the same call changes the value of the nested node.
    root.AddElement("x")->AddValue("y", "old");
    root.SetPathValue("x/y", "new");
    EXPECT_EQ(Str(root.GetPathValue("x/y")), "new");
}

TEST(XmlTree, GetAttributeModes)
{
    clsXML root;
    clsXML* grandparent = root.AddElement("g");
    grandparent->SetAttribute("k", "from-g");
    clsXML* parent = grandparent->AddElement("p");
    clsXML* child = parent->AddElement("c");
    // Mode 0 reads the node's own attributes and mode 1 also asks the parent. Neither reaches g,
    // which is two levels up, so both give an empty text. Mode 2 goes on climbing until it finds
    // "from-g".
    EXPECT_EQ(Str(child->GetAttribute("k", 0)), "");
    EXPECT_EQ(Str(child->GetAttribute("k", 1)), "");
    EXPECT_EQ(Str(child->GetAttribute("K", 2)), "from-g");
    // Once the parent has the attribute, mode 1 finds it there.
    parent->SetAttribute("k", "from-p");
    EXPECT_EQ(Str(child->GetAttribute("k", 1)), "from-p");
}

TEST(XmlTree, SetAttributeReplacesAndIgnoresEmptyNames)
{
    clsXML node(clsXML::kElement, nullptr, "n");
    // SetAttribute returns the node, which allows the chain, even when an empty name is ignored.
    // "A" counts as the same attribute as "a", so one entry remains and holds "2".
    node.SetAttribute("a", "1")->SetAttribute("A", "2")->SetAttribute("", "3");
    ASSERT_EQ(node.Attributes().size(), 1u);
    EXPECT_EQ(Str(node.GetAttribute("a")), "2");
}

TEST(XmlTree, FindByAttribute)
{
    clsXML root;
    clsXML* item = root.AddElement("list")->AddElement("item");
    item->SetAttribute("id", "7");
    // The search goes down the whole tree, as the item lies two levels below the root. The third
    // argument, when not empty, also demands that node name.
    EXPECT_EQ(root.FindByAttribute("id", "7", "", false), item);
    EXPECT_EQ(root.FindByAttribute("id", "7", "item", false), item);
    EXPECT_EQ(root.FindByAttribute("id", "7", "other", false), nullptr);
    // An empty value matches the first node that lacks the attribute: this one.
    EXPECT_EQ(root.FindByAttribute("id", "", "", false), &root);
    // Nothing has id 9, so a node called "new" is created with that attribute set. The last call
    // below has no name to create a node with and therefore gives null even though creation is
    // asked for.
    clsXML* created = root.FindByAttribute("id", "9", "new", true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(Str(created->GetAttribute("id")), "9");
    EXPECT_EQ(root.FindByAttribute("id", "10", "", true), nullptr);
}

TEST(XmlTree, FindNodeAndFindAllWalkInPreOrder)
{
    // The two matches lie at different depths: r/a/x and r/x. Pre-order finishes the branch of a
    // before moving to its sibling, so the deeper one comes first in FindNode and in FindAll.
    clsXML root(clsXML::kElement, nullptr, "r");
    clsXML* a = root.AddElement("a");
    clsXML* deep = a->AddElement("x");
    clsXML* b = root.AddElement("x");
    EXPECT_EQ(root.FindNode("X"), deep);
    clsXMLCollection found(0);
    EXPECT_EQ(root.FindAll("x", found, 2), 2);
    ASSERT_EQ(found.Count(), 2);
    EXPECT_EQ(found.GetItem(0), deep);
    EXPECT_EQ(found.GetItem(1), b);
    // This collection already holds one entry before the call. With the same last argument of 2,
    // the search then reports 1, although two nodes still match.
    clsXMLCollection owning(1);
    owning.Add(new clsXML());
    EXPECT_EQ(root.FindAll("x", owning, 2), 1);
}

TEST(XmlTree, ListValues)
{
    clsXML root;
    clsXML* a = root.AddElement("ctx");
    a->AddValue("v1", "10")->SetAttribute("contextRef", "c1");
    a->AddValue("v2", "20");
    clsCStrings names;
    names.AddCopies("contextRef", 1);
    clsCStrings lines;
    // A line is the prefix, the node name, a colon, the value of the listed attribute, an equals
    // sign and the node value. For v2, which lacks contextRef, the part after the colon stays
    // empty. The ctx element has no value of its own and gives no line.
    EXPECT_EQ(root.ListValues("p.", names, lines), 2);
    EXPECT_EQ(Str(*lines.GetItem(0)), "p.v1:c1=10");
    EXPECT_EQ(Str(*lines.GetItem(1)), "p.v2:=20");
}

TEST(XmlTree, RemoveEmptyNodesBottomUp)
{
    clsXML root(clsXML::kElement, nullptr, "a");
    // c is empty from the start, and b becomes empty once c is gone, so both disappear only if
    // children are handled before their parent. A value or an attribute is enough to keep a node.
    root.AddElement("b")->AddElement("c");
    root.AddValue("kept", "1");
    root.AddElement("attr")->SetAttribute("k", "v");
    root.RemoveEmptyNodes();
    ASSERT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(Str(root.ChildAt(0)->GetName()), "kept");
    EXPECT_EQ(Str(root.ChildAt(1)->GetName()), "attr");
}

TEST(XmlTree, RemoveNamespacePrefixRekeysChildren)
{
    clsXML doc;
    clsXML* root = doc.AddElement("p:root");
    root->AddValue("p:item", "1");
    // The child is found as "item" afterwards, so its key changed together with its name. The call
    // returns true when it took a prefix away; the second call finds none left on this node and
    // returns false.
    EXPECT_TRUE(root->RemoveNamespacePrefix(true));
    EXPECT_EQ(Str(root->GetName()), "root");
    EXPECT_EQ(Str(root->GetChildValue("item")), "1");
    // The node's own key in its parent stays as it was.
    EXPECT_EQ(Str(doc.KeyAt(0)), "p:root");
    EXPECT_FALSE(root->RemoveNamespacePrefix(false));
}

TEST(XmlTree, SetNameKeepsTheKey)
{
    clsXML root;
    // A child has a name and, in its parent, a key, and SetName changes just the name. FindPath
    // still reaches the node by the old key, while FindChild finds it by the new name. Code that
    // renames nodes has to allow for this difference.
    root.AddElement("old")->SetName("new");
    EXPECT_EQ(Str(root.KeyAt(0)), "old");
    EXPECT_EQ(root.FindPath("old"), root.ChildAt(0));
    EXPECT_EQ(root.FindChild("new"), root.ChildAt(0));
}

TEST(XmlTree, CopyFromIntoAParentlessNodeHangsTheCopyBelowIt)
{
    clsXML source;
    clsXML* node = source.AddElement("n");
    node->SetAttribute("k", "v");
    node->AddValue("c", "1");
    clsXML target;
    // The target has no parent, so it stays as it is and receives the copy as a child. The copy is
    // deep: its own child is a different object from the source's child.
    target.CopyFrom(*node);
    EXPECT_EQ(target.Parent(), nullptr);
    ASSERT_EQ(target.ChildCount(), 1);
    clsXML* copy = target.ChildAt(0);
    EXPECT_EQ(Str(copy->GetName()), "n");
    EXPECT_EQ(Str(copy->GetAttribute("k")), "v");
    EXPECT_EQ(Str(copy->GetChildValue("c")), "1");
    EXPECT_EQ(copy->Parent(), &target);
    EXPECT_NE(copy->ChildAt(0), node->ChildAt(0));
}

TEST(XmlTree, CopyConstructorOfARootCopiesItsFields)
{
    clsXML source(clsXML::kElement, nullptr, "r");
    source.AddValue("a", "1", true);
    // The source has no parent here, so the copy takes over its type, name and children directly,
    // with no extra level in between. The quoted flag of the child survives, which is not so with
    // Clone.
    clsXML copy(source);
    EXPECT_EQ(copy.GetType(), clsXML::kElement);
    EXPECT_EQ(Str(copy.GetName()), "r");
    ASSERT_EQ(copy.ChildCount(), 1);
    EXPECT_TRUE(copy.ChildAt(0)->IsQuoted());
}

TEST(XmlTree, CloneDropsTheQuotedFlag)
{
    clsXML root;
    clsXML* value = root.AddValue("a", "1", true);
    // The clone has no parent to delete it, so the caller must, hence the unique_ptr.
    std::unique_ptr<clsXML> clone(value->Clone(nullptr));
    EXPECT_FALSE(clone->IsQuoted());
    EXPECT_EQ(Str(clone->GetValue()), "1");
}

TEST(XmlTree, BuildFromPattern)
{
    clsXML root;
    // Parentheses open the children of the name before them and commas separate siblings: r gets a
    // and d, and a gets b and c. The result is the node the call was made on, not the new r.
    EXPECT_EQ(root.BuildFromPattern("r(a(b,c),d)"), &root);
    EXPECT_NE(root.FindPath("r/a/b"), nullptr);
    EXPECT_NE(root.FindPath("r/a/c"), nullptr);
    EXPECT_NE(root.FindPath("r/d"), nullptr);
    EXPECT_EQ(root.FindPath("r")->ChildCount(), 2);
    clsXML second;
    // A name that follows a closing parenthesis without a comma adds no node.
    second.BuildFromPattern("a(b)x");
    EXPECT_EQ(second.FindNode("x"), nullptr);
}

TEST(XmlTree, MergeClassKeepsTheOwnKey)
{
    clsXML root;
    clsXML* model = root.AddElement("model");
    model->SetAttribute("id", "m")->SetAttribute("color", "red")->SetAttribute("size", "2");
    model->AddValue("part", "p1")->SetAttribute("id", "p");
    clsXML* user = root.AddElement("user");
    user->SetAttribute("id", "u")->SetAttribute("size", "5");
    // The model fills in what the user lacks: color comes over as "red" and the child part is
    // copied. The size the user already has stays "5", and id, named as the key, stays "u".
    user->MergeClass(*model, "id", false, false);
    EXPECT_EQ(Str(user->GetAttribute("id")), "u");
    EXPECT_EQ(Str(user->GetAttribute("color")), "red");
    EXPECT_EQ(Str(user->GetAttribute("size")), "5");
    EXPECT_EQ(Str(user->GetChildValue("part")), "p1");
}

TEST(XmlTree, MergeChildrenUpdatesByKeyAndAddsTheRest)
{
    clsXML target;
    target.AddValue("f", "old")->SetAttribute("id", "1");
    clsXML source;
    source.AddValue("f", "new")->SetAttribute("id", "1");
    source.AddValue("g", "added")->SetAttribute("id", "2");
    // Children are paired by the key attribute. Id 1 exists on both sides, so the target's child
    // takes the value "new"; id 2 has no partner and is added as a second child.
    target.MergeChildren(source, "id", false, false);
    ASSERT_EQ(target.ChildCount(), 2);
    EXPECT_EQ(Str(target.ChildAt(0)->GetValue()), "new");
    EXPECT_EQ(Str(target.ChildAt(1)->GetValue()), "added");
    clsXML untouched;
    untouched.AddElement("x")->SetAttribute("id", "9");
    // With the last argument true, children without a partner are not added. The ids 1 and 2 do
    // not meet the 9 here, so the count stays at 1.
    untouched.MergeChildren(source, "id", false, true);
    EXPECT_EQ(untouched.ChildCount(), 1);
}

// Regression: merging a node into its own ancestor read children while they were being added.
TEST(XmlTree, MergeChildrenFromItsOwnSubtree)
{
    clsXML root;
    clsXML* inner = root.AddElement("inner");
    inner->AddValue("v", "1")->SetAttribute("id", "a");
    root.MergeChildren(*inner, "id", false, false);
    EXPECT_EQ(Str(root.GetPathValue("inner/v")), "1");
}

// Names, values and attributes of every length are kept whole: short ones, ones at the length a node keeps in
// itself, just past it and long; a value grown by CDATA sections past that length, copied, and texts edited after
// reading.
TEST(XmlTree, TextsOfEveryLengthAreKeptWhole)
{
    for (std::size_t length : {1u, 18u, 19u, 20u, 21u, 26u, 27u, 28u, 29u, 200u}) {
        const std::string nome(length, 'n');
        const std::string valore(length, 'v');
        // After decoding, the attribute has exactly the tested length, although the ampersand
        // takes five characters in the document. At length 1 the text is the ampersand alone.
        const std::string attributo = std::string(length - 1, 'a') + "&";
        clsXML doc;
        ASSERT_EQ(doc.Parse(clsString(("<" + nome + " " + nome + "=\"" + std::string(length - 1, 'a')
                                       + "&amp;\">" + valore + "</" + nome + ">")
                                          .c_str())),
                  1)
            << length;
        clsXML* node = doc.ChildAt(0);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(Str(node->GetName()), nome);
        EXPECT_EQ(Str(node->GetValue()), valore);
        EXPECT_EQ(Str(node->GetAttribute(clsString(nome.c_str()))), attributo);
        ASSERT_EQ(node->Attributes().size(), 1u);
        EXPECT_EQ(Str(node->Attributes()[0].name), nome);

        // Texts that came from the reader are now replaced: attribute and value swap their
        // contents and the name shrinks to one letter. At length 1 the compact output must be <x
        // n="v">&amp;</x>.
        node->SetAttribute(clsString(nome.c_str()), clsString(valore.c_str()));
        node->SetValue(clsString(attributo.c_str()));
        node->SetName(clsString("x"));
        EXPECT_EQ(Str(node->GetAttribute(clsString(nome.c_str()))), valore);
        EXPECT_EQ(Str(node->GetValue()), attributo);
        EXPECT_EQ(Str(node->GetName()), "x");
        EXPECT_EQ(Str(doc.ToText(clsString(), true)), "<x " + nome + "=\"" + valore + "\">"
                                                          + std::string(length - 1, 'a') + "&amp;</x>");

        // Two CDATA sections in a row join into one value of twice the length, so a text that fits
        // at first has to grow while it is being read. At length 20 the result has 40 characters.
        clsXML cdata;
        ASSERT_EQ(cdata.Parse(clsString(("<c><![CDATA[" + valore + "]]><![CDATA[" + valore + "]]></c>").c_str())),
                  1);
        EXPECT_EQ(Str(cdata.ChildAt(0)->GetValue()), valore + valore) << length;
        const clsXML copy(cdata);
        EXPECT_EQ(Str(copy.ChildAt(0)->GetValue()), valore + valore) << length;
    }
}

// A document read with long names, values and attribute texts, nested, as an invoice file holds them.
std::string LongTextsDocument(const std::string& tag)
{
    // The tag goes into the long name, the attribute and both values. The element dentro follows
    // text inside its parent, so the parent's value must stop before it. The element breve adds
    // short texts to the same tree.
    return "<radice id=\"r\"><voce_con_nome_lungo_" + tag + " codice=\"attributo lungo oltre la misura " + tag
           + "\">valore della voce oltre la misura " + tag + "<dentro>valore annidato abbastanza lungo " + tag
           + "</dentro></voce_con_nome_lungo_" + tag + "><breve a=\"1\">x</breve></radice>";
}

void ExpectLongTexts(clsXML& tree, const std::string& tag, const std::string& how)
{
    // A failing ASSERT leaves just this helper, which has to return void for that, and the calling
    // test goes on. The text in how tells which case or reading failed.
    clsXML* voce = tree.FindNode(clsString(("voce_con_nome_lungo_" + tag).c_str()));
    ASSERT_NE(voce, nullptr) << how;
    EXPECT_EQ(Str(voce->GetName()), "voce_con_nome_lungo_" + tag) << how;
    EXPECT_EQ(Str(voce->GetValue()), "valore della voce oltre la misura " + tag) << how;
    EXPECT_EQ(Str(voce->GetAttribute("codice")), "attributo lungo oltre la misura " + tag) << how;
    EXPECT_EQ(Str(voce->GetChildValue("dentro")), "valore annidato abbastanza lungo " + tag) << how;
    clsXML* breve = tree.FindNode("breve");
    ASSERT_NE(breve, nullptr) << how;
    EXPECT_EQ(Str(breve->GetAttribute("a")), "1") << how;
}

// Whatever is taken out of a read document, by copy, clone or merge, keeps every text once the document is gone.
TEST(XmlTree, WhatIsTakenFromADocumentOutlivesIt)
{
    struct Caso {
        const char* come;
        // Each function gets the read document and returns a tree that the caller owns. The
        // document is destroyed before the result is checked.
        std::function<std::unique_ptr<clsXML>(clsXML& letto)> prendi;
    };
    const std::vector<Caso> casi = {
        {"clone", [](clsXML& letto) { return std::unique_ptr<clsXML>(letto.FindNode("radice")->Clone(nullptr)); }},
        {"copia", [](clsXML& letto) { return std::make_unique<clsXML>(letto); }},
        {"copia sotto una radice",
         [](clsXML& letto) {
             auto radice = std::make_unique<clsXML>();
             radice->CopyFrom(*letto.FindNode("radice"));
             return radice;
         }},
        {"unione",
         [](clsXML& letto) {
             auto radice = std::make_unique<clsXML>();
             // The target already has a child, whose id 0 does not match the id "r" of the
             // document's root element, so the merge adds that element beside it.
             radice->AddElement("gia")->SetAttribute("id", "0");
             radice->MergeChildren(letto, "id", false, false);
             return radice;
         }},
        {"copia di un ramo unito",
         [](clsXML& letto) {
             // The bridge tree dies when the lambda returns, so the copy may depend neither on it
             // nor on the document.
             clsXML ponte;
             ponte.MergeChildren(letto, "id", false, false);
             return std::make_unique<clsXML>(ponte);
         }},
    };
    for (const Caso& caso : casi) {
        std::unique_ptr<clsXML> preso;
        {
            // The inner block ends the life of the document before the first check, so any text
            // still borrowed from it would be read after its release.
            clsXML letto;
            ASSERT_EQ(letto.Parse(clsString(LongTextsDocument("uno").c_str())), 1) << caso.come;
            preso = caso.prendi(letto);
        }
        ExpectLongTexts(*preso, "uno", caso.come);
        // The part taken goes on growing and shrinking on its own.
        clsXML* voce = preso->FindNode("voce_con_nome_lungo_uno");
        // Changing, adding and pruning must work on storage that the taken tree holds itself. The
        // pointer voce stays valid across the pruning because its node has content and is kept.
        voce->SetAttribute("codice", "cambiato dopo la lettura del documento");
        voce->AddValue("aggiunta", "valore aggiunto dopo la lettura");
        preso->RemoveEmptyNodes();
        EXPECT_EQ(Str(voce->GetAttribute("codice")), "cambiato dopo la lettura del documento") << caso.come;
        EXPECT_EQ(Str(voce->GetChildValue("aggiunta")), "valore aggiunto dopo la lettura") << caso.come;
        EXPECT_EQ(Str(voce->GetChildValue("dentro")), "valore annidato abbastanza lungo uno") << caso.come;
    }
}

// One document read again and again, cleared, added to and pruned, holds the texts of its last state only.
TEST(XmlTree, ADocumentReadAgainHoldsItsLastTexts)
{
    clsXML doc;
    // The document's own attribute, set once it has children, stays through each reading.
    doc.AddElement("prima");
    doc.SetAttribute("versione", "attributo della radice oltre la misura");
    for (const std::string tag : {"primo", "secondo", "terzo"}) {
        ASSERT_EQ(doc.Parse(clsString(LongTextsDocument(tag).c_str())), 1) << tag;
        ExpectLongTexts(doc, tag, tag);
        // A plain Parse replaces the children from the reading before, so the name marked primo is
        // there in the first round and gone in the later ones. The attribute on the document
        // itself is not touched.
        EXPECT_EQ(doc.FindNode("voce_con_nome_lungo_primo") != nullptr, tag == "primo") << tag;
        EXPECT_EQ(Str(doc.GetAttribute("versione")), "attributo della radice oltre la misura") << tag;
        EXPECT_EQ(doc.FindNode("prima"), nullptr) << tag;
    }
    // Read on after what is there.
    ASSERT_EQ(doc.Parse(clsString(LongTextsDocument("quarto").c_str()), nullptr, false), 2);
    // With the last argument false the new nodes are appended, and the returned 2 counts both
    // top-level elements. The second one is checked from its own node, because a search for breve
    // from the document would stop at the first.
    ExpectLongTexts(doc, "terzo", "prima parte");
    ExpectLongTexts(*doc.ChildAt(1), "quarto", "seconda parte");

    doc.Clear();
    EXPECT_EQ(doc.ChildCount(), 0);
    // Fifty empty values stand before the one that is kept. After the pruning, fifty more long
    // values are added, which must not overwrite the text of the survivor: 1 + 50 gives the 51
    // children counted below.
    for (int i = 0; i < 50; ++i)
        doc.AddValue(clsString(("vuota" + std::to_string(i)).c_str()), clsString());
    doc.AddValue("piena", "un valore che supera la misura interna");
    doc.RemoveEmptyNodes();
    ASSERT_EQ(doc.ChildCount(), 1);
    for (int i = 0; i < 50; ++i)
        doc.AddValue(clsString(("dopo" + std::to_string(i)).c_str()),
                     clsString(("valore lungo aggiunto dopo la potatura " + std::to_string(i)).c_str()));
    EXPECT_EQ(Str(doc.GetChildValue("piena")), "un valore che supera la misura interna");
    EXPECT_EQ(Str(doc.GetChildValue("dopo49")), "valore lungo aggiunto dopo la potatura 49");
    EXPECT_EQ(doc.ChildCount(), 51);

    doc.Clear();
    ASSERT_TRUE(doc.ParseJson("{\"chiave lunga oltre la misura\": \"valore lungo oltre la misura interna\"}"));
    // The value is reached here by a path that begins with a slash, a form that finds nothing in
    // the tree of the FindPath test.
    EXPECT_EQ(Str(doc.GetPathValue("/chiave lunga oltre la misura")), "valore lungo oltre la misura interna");
}

// A document of some megabytes, read, copied, read again and dropped, keeps every row whole.
TEST(XmlTree, ALargeDocumentKeepsEveryRow)
{
    constexpr int righe = 12000;
    std::string testo = "<Righe>";
    for (int i = 0; i < righe; ++i)
        testo += "<Riga Codice=\"" + std::to_string(i) + "\" Descrizione=\"Rata condominiale &amp; fondo " +
                 std::to_string(i) + "\">Importo della rata numero " + std::to_string(i) + "</Riga>";
    testo += "</Righe>";
    clsXML doc;
    // The second round reads into the same document, so the 12000 rows of the first must be
    // replaced, not added to.
    for (int lettura = 0; lettura < 2; ++lettura) {
        ASSERT_EQ(doc.Parse(clsString(testo.c_str())), 1);
        const clsXML copia(doc);
        // The document and its copy go through the same checks. The cast gives both pointers one
        // type, which the braced list needs.
        for (const clsXML* albero : {static_cast<const clsXML*>(&doc), &copia}) {
            const clsXML* radice = albero->ChildAt(0);
            ASSERT_EQ(radice->ChildCount(), righe);
            // The samples are the first two rows, the middle one and the last, 11999. Each row
            // names its own index in three texts, so a shifted or overwritten row is noticed.
            for (int i : {0, 1, righe / 2, righe - 1}) {
                const clsXML* riga = radice->ChildAt(i);
                EXPECT_EQ(Str(riga->GetAttribute("Codice")), std::to_string(i));
                EXPECT_EQ(Str(riga->GetAttribute("Descrizione")), "Rata condominiale & fondo " + std::to_string(i));
                EXPECT_EQ(Str(riga->GetValue()), "Importo della rata numero " + std::to_string(i));
            }
        }
    }
}

} // namespace
} // namespace vornbase
