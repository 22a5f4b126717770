#pragma once

// Short names for the parser's node types, for the parser's own sources:
// out-of-class definitions would otherwise spell VXScriptParser:: twice.

#include "modules/vxscript/vxscript_parser.h"

using Token = VXScriptTokenizer::Token;
using AnnotationNode = VXScriptParser::AnnotationNode;
using ArrayNode = VXScriptParser::ArrayNode;
using AssertNode = VXScriptParser::AssertNode;
using AssignmentNode = VXScriptParser::AssignmentNode;
using AwaitNode = VXScriptParser::AwaitNode;
using BinaryOpNode = VXScriptParser::BinaryOpNode;
using BreakNode = VXScriptParser::BreakNode;
using BreakpointNode = VXScriptParser::BreakpointNode;
using CallNode = VXScriptParser::CallNode;
using CastNode = VXScriptParser::CastNode;
using ClassNode = VXScriptParser::ClassNode;
using ConstantNode = VXScriptParser::ConstantNode;
using ContinueNode = VXScriptParser::ContinueNode;
using DictionaryNode = VXScriptParser::DictionaryNode;
using EnumNode = VXScriptParser::EnumNode;
using ExpressionNode = VXScriptParser::ExpressionNode;
using ForNode = VXScriptParser::ForNode;
using FunctionNode = VXScriptParser::FunctionNode;
using GetNodeNode = VXScriptParser::GetNodeNode;
using IdentifierNode = VXScriptParser::IdentifierNode;
using IfNode = VXScriptParser::IfNode;
using LambdaNode = VXScriptParser::LambdaNode;
using LiteralNode = VXScriptParser::LiteralNode;
using MatchBranchNode = VXScriptParser::MatchBranchNode;
using MatchNode = VXScriptParser::MatchNode;
using Node = VXScriptParser::Node;
using ParameterNode = VXScriptParser::ParameterNode;
using PassNode = VXScriptParser::PassNode;
using PatternNode = VXScriptParser::PatternNode;
using PreloadNode = VXScriptParser::PreloadNode;
using ReturnNode = VXScriptParser::ReturnNode;
using SelfNode = VXScriptParser::SelfNode;
using SignalNode = VXScriptParser::SignalNode;
using SubscriptNode = VXScriptParser::SubscriptNode;
using SuiteNode = VXScriptParser::SuiteNode;
using TernaryOpNode = VXScriptParser::TernaryOpNode;
using TypeNode = VXScriptParser::TypeNode;
using TypeTestNode = VXScriptParser::TypeTestNode;
using UnaryOpNode = VXScriptParser::UnaryOpNode;
using VariableNode = VXScriptParser::VariableNode;
using WhileNode = VXScriptParser::WhileNode;
