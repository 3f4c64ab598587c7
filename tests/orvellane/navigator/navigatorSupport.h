/*
 * Tests derived from ModelFixture change the node tree through its building helpers and read the
 * result back as rows and texts of the model. Each test starts without a project, attaches the
 * tester to the model and only then creates the project, so even the project's own appearance is
 * checked. Clean-up runs the other way round and removes the project while the tester is still
 * watching.
 */
#pragma once
// A navigator model over a fresh current project for one test, checked by
// Qt's item-model tester on every change, and small ways to build the node
// tree through flowcore.

#include "../playingScope.h"
#include "projectWorld.h"
#include "navigator/cDataFlowModel.h"
#include "navigator/cDataFlowModelItem.h"

#include "basecore/cMapObj.h"
#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"
#include "flowcore/EStartStopReason.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QStringList>
#include <QTest>

#include <memory>

namespace navtest {

using orvtest::mapOf;
using orvtest::PlayingScope;

class ModelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cProjectManager::instance().removeProject();
        model = cDataFlowModel::instance();
        // In Fatal mode a broken model rule ends the test program at the change that caused it,
        // instead of being logged.
        tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        project = cProjectManager::instance().newProject(QStringLiteral("demo"));
        ASSERT_NE(project, nullptr);
    }
    void TearDown() override
    {
        cProjectManager::instance().removeProject();
        // The tester is dropped before the model it observes is deleted.
        tester.reset();
        delete model;
    }

    // The parameters are parsed into a local map that lives only for this call. A failure is
    // recorded without stopping the test, so the result can be null.
    cStation* add(cGraph* i_graph, const char* i_type, const char* i_name, const char* i_params = "{}")
    {
        const cMapObj params = mapOf(i_params);
        cStation* station = i_graph->addStation(QString::fromLatin1(i_type), QString::fromLatin1(i_name), &params);
        EXPECT_NE(station, nullptr) << i_type;
        return station;
    }
    cStation* add(const char* i_type, const char* i_name, const char* i_params = "{}")
    {
        return add(project, i_type, i_name, i_params);
    }
    cGraph* subGraph(cGraph* i_parent, const char* i_name)
    {
        cMapObj params;
        return i_parent->createGraph(&params, QString::fromLatin1(i_name));
    }
    // The channel is created in the graph that holds the sending station, even if the receiver
    // sits in another one.
    cChannel* join(cStation* i_from, const char* i_out, cStation* i_to, const char* i_in)
    {
        cChannel* channel = i_from->getGraph()->createChannel(i_from->getOutport(QString::fromLatin1(i_out)),
                                                               i_to->getInport(QString::fromLatin1(i_in)));
        EXPECT_NE(channel, nullptr);
        return channel;
    }

    QModelIndex projectIndex() const { return model->index(0, 0); }
    cDataFlowModelItem* item(const QModelIndex& i_index) const { return model->itemOf(i_index); }
    // The texts of the rows below an index, column 0.
    QStringList childTexts(const QModelIndex& i_parent) const
    {
        QStringList texts;
        for (int r = 0; r < model->rowCount(i_parent); ++r)
            texts << model->index(r, 0, i_parent).data().toString();
        return texts;
    }
    // Compares the displayed text in column 0 and returns the first match; without one the index
    // is invalid.
    QModelIndex childNamed(const QModelIndex& i_parent, const QString& i_text) const
    {
        for (int r = 0; r < model->rowCount(i_parent); ++r) {
            const QModelIndex index = model->index(r, 0, i_parent);
            if (index.data().toString() == i_text)
                return index;
        }
        return QModelIndex();
    }
    QModelIndex portIndex(cPortBase* i_port) const { return model->indexOfPort(i_port); }

    // Fetched in SetUp and deleted by the fixture in TearDown, so no test may delete it.
    cDataFlowModel* model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    cProject* project = nullptr;
};

} // namespace navtest
