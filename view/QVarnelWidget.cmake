# The GL view widget of the dome view (library varnel_view_widget), included by this folder's
# CMakeLists.txt. Built once the renderer library exists.
if(TARGET varnel_view)
  add_library(varnel_view_widget STATIC
    ${CMAKE_CURRENT_LIST_DIR}/QVarnelWidget.h
    ${CMAKE_CURRENT_LIST_DIR}/QVarnelWidget.cpp
  )
  set_target_properties(varnel_view_widget PROPERTIES AUTOMOC ON)
  target_include_directories(varnel_view_widget PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(varnel_view_widget PUBLIC varnel_view varnel_animation_core varnel_util
    Qt6::OpenGLWidgets Qt6::Widgets)
endif()
